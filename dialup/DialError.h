#pragma once
// The dial-up service's error codes and its own text for each.
#include <string>

enum DialError : int {
    kDialErrorNone = 0,
    kDialErrorDeviceInUse = 602,
    kDialErrorEntryNotFound = 623,
    kDialErrorCancelled = 631,
    kDialErrorLineBusy = 676,
    kDialErrorNoAnswer = 678,
    kDialErrorNoDialTone = 680,
    kDialErrorAuthentication = 691,
    kDialErrorAccountExpired = 708,
    kDialErrorTimeout = 718,
    kDialErrorCannotStart = 798,
    // pppd ended with exit status N before the line was up: 800 + N, except for the statuses
    // that have a code of their own above.
    kDialErrorPppdExit = 800,
    kDialErrorPppdLastExit = 821,
    kDialErrorPppdUnknownExit = 899,
};

// The code for pppd's exit status.
int DialErrorForPppdExit(int status);

// The service's text for the code; false for a code it does not know.
bool DialErrorText(int code, std::string& text);
