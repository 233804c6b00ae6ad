#pragma once
// Which capture device a program uses, so that each of several cameras on one machine keeps its
// own: the one named on the command line (--driver N, or its name), else the one stored for the
// base folder ("Capture Device"), else the first one no other program of this user holds. The
// choice is made once at start-up; every driver the program makes afterwards (the live video's,
// a send's own) offers only that device.
#include <functional>
#include <string>
#include <vector>

#include "capture/DriverList.h"

struct DeviceChoice {
    bool bRestrict = false;  // offer only the chosen device; false: every driver, as listed
    std::string strName;     // its name (the driver's description); empty: none at all
    std::string strPath;     // the device node it was claimed by; empty: any of that name
    std::string strStore;    // a name to store as the base folder's device; empty: none
    std::string strProblem;  // what the user is told; empty: nothing went wrong
};

// request: what --driver said (a number as the drivers command lists them, or a name), empty
// when nothing; stored: the stored name. claim(device path) takes a device for this program and
// returns empty, or says who holds it.
DeviceChoice ChooseDevice(const std::vector<DriverEntry>& drivers, const std::string& request,
                          const std::string& stored,
                          const std::function<std::string(const std::string&)>& claim);

// What the drivers the program makes afterwards offer.
ChosenDevice OfferedDevice(const DeviceChoice& choice);
