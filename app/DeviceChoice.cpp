/*
 * Picks the capture device from a number, a name, the stored name or, with none of these, the list
 * order. Each route collects candidates and lets TakeFirstFree claim the first one that is free.
 * Claiming takes the device, so the search ends at the first success. The result also says what to
 * store and what to tell the user.
 */
#include "app/DeviceChoice.h"

#include <algorithm>
#include <cctype>

#include "framework/VisibleText.h"

namespace {
// One to three digits, so std::stoul cannot overflow: "12" is a number, while "1234" and "-1" are
// looked up as names.
bool IsNumber(const std::string& text) {
    return !text.empty() && text.size() < 4 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The first of the candidates that can be claimed; the problem names the holder otherwise.
DeviceChoice TakeFirstFree(const std::vector<const DriverEntry*>& candidates,
                           const std::function<std::string(const std::string&)>& claim) {
    DeviceChoice choice;
    // Stays set when every candidate is held: the empty name then offers no device instead of all
    // of them.
    choice.bRestrict = true;
    std::string firstHolder;
    for (const DriverEntry* d : candidates) {
        // An entry without a device path has nothing to claim and counts as free.
        const std::string holder = d->devicePath.empty() ? "" : claim(d->devicePath);
        if (holder.empty()) {
            choice.strName = d->description;
            choice.strPath = d->devicePath;
            return choice;
        }
        // Only the first holder is reported: if A holds the first camera and B the second, the
        // message names A.
        if (firstHolder.empty()) {
            firstHolder = "The camera \"" + VisibleText(d->description) + "\" (" +
                          VisibleText(d->devicePath) + ") is used by " + holder +
                          ". Two programs never share a camera: choose another one with "
                          "--driver, or stop that program first.";
        }
    }
    // Still empty when there were no candidates, which is how ChooseDevice tells a camera that is
    // not connected from one in use.
    choice.strProblem = firstHolder;
    return choice;
}

// Cameras of the same name are all returned in list order, so the second can serve while the first
// is held. The pointers are valid only while drivers is unchanged.
std::vector<const DriverEntry*> Named(const std::vector<DriverEntry>& drivers,
                                      const std::string& name) {
    std::vector<const DriverEntry*> found;
    for (const DriverEntry& d : drivers) {
        if (d.description == name) {
            found.push_back(&d);
        }
    }
    return found;
}
}  // namespace

DeviceChoice ChooseDevice(const std::vector<DriverEntry>& drivers, const std::string& request,
                          const std::string& stored,
                          const std::function<std::string(const std::string&)>& claim) {
    if (!request.empty() && IsNumber(request)) {
        const std::size_t index = std::stoul(request);
        // Numbers count from zero: with two drivers, "0" and "1" are valid and "2" is refused.
        if (index >= drivers.size()) {
            DeviceChoice none;
            none.bRestrict = true;
            none.strProblem = "There is no capture driver " + request +
                              " (tessivo-cli drivers lists them); no camera is connected.";
            return none;
        }
        DeviceChoice choice = TakeFirstFree({&drivers[index]}, claim);
        // A name is stored only after a successful claim, so a failed request leaves the stored
        // device as it was.
        if (choice.strProblem.empty()) {
            choice.strStore = choice.strName;
        }
        return choice;
    }
    const std::string name = request.empty() ? stored : request;
    if (!name.empty()) {
        DeviceChoice choice = TakeFirstFree(Named(drivers, name), claim);
        if (choice.strName.empty() && choice.strProblem.empty()) {
            // It may be plugged in later: only it is looked for.
            choice.strName = name;
            choice.strProblem = "The camera \"" + VisibleText(name) + "\"" +
                                (request.empty() ? " chosen for this base folder" : "") +
                                " is not connected.";
        }
        // A name that came from the store needs no storing again.
        if (!request.empty() && choice.strProblem.empty()) {
            choice.strStore = choice.strName;
        }
        return choice;
    }
    // Nothing chosen: the drivers as listed, where the test pattern comes first when asked for;
    // a real device goes to the first program that takes it.
    if (drivers.empty() || drivers.front().devicePath.empty()) {
        // The default choice restricts nothing and claims nothing.
        return {};
    }
    std::vector<const DriverEntry*> all;
    for (const DriverEntry& d : drivers) {
        all.push_back(&d);
    }
    // strStore stays empty: a device taken by list order is not recorded as the base folder's.
    return TakeFirstFree(all, claim);
}

ChosenDevice OfferedDevice(const DeviceChoice& choice) {
    return {choice.bRestrict, choice.strName, choice.strPath};
}
