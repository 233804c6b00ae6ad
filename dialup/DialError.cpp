/*
 * Turns pppd exit statuses into dial error codes, and dial error codes into texts. A status
 * without a code of its own becomes kDialErrorPppdExit plus the status, and the text lookup
 * subtracts that base again to index the table. A text's place in the table is therefore its exit
 * status, and entries must not be moved or left out.
 */
#include "dialup/DialError.h"

#include <array>

namespace {
// What each pppd exit status means, for the statuses that have no code of their own.
constexpr std::array<const char*, kDialErrorPppdLastExit - kDialErrorPppdExit + 1> kPppdExitTexts =
    {
        "pppd ended before the connection was up.",
        "pppd ended on a fatal error.",
        "pppd could not use the options of the entry.",
        "pppd needs to run as root, or setuid root.",
        "The kernel has no PPP support.",
        "pppd was stopped by a signal.",
        nullptr,  // lock failure: kDialErrorDeviceInUse
        "The serial port could not be opened.",
        "The connect script failed.",
        "The pty command could not be run.",
        "The PPP negotiation failed.",
        "The remote computer failed to authenticate itself.",
        "The line was idle and was closed.",
        "The connect time limit was reached.",
        "A callback was negotiated.",
        "The remote computer does not answer.",
        "The modem hung up.",
        "The serial line is looped back.",
        "The modem initialisation script failed.",
        nullptr,  // authentication failure: kDialErrorAuthentication
        "The traffic limit was reached.",
        "The calling number was not accepted.",
};
}  // namespace

// Statuses 6 and 19 share their codes with other dial failures. Status 16 passes the switch, lies
// in the range and becomes kDialErrorPppdExit + 16, whose text is "The modem hung up."
int DialErrorForPppdExit(int status) {
    switch (status) {
        case 6:
            return kDialErrorDeviceInUse;
        case 19:
            return kDialErrorAuthentication;
        default:
            break;
    }
    if (status >= 0 && status <= kDialErrorPppdLastExit - kDialErrorPppdExit) {
        return kDialErrorPppdExit + status;
    }
    // Reached for negative statuses and for those past the end of the table.
    return kDialErrorPppdUnknownExit;
}

bool DialErrorText(int code, std::string& text) {
    const char* found = nullptr;
    switch (code) {
        case kDialErrorDeviceInUse:
            found = "The modem or port is already in use.";
            break;
        case kDialErrorEntryNotFound:
            found = "The phonebook entry does not exist.";
            break;
        case kDialErrorCancelled:
            found = "The connection was cancelled.";
            break;
        case kDialErrorLineBusy:
            found = "The line is busy.";
            break;
        case kDialErrorNoAnswer:
            found = "The remote computer did not answer.";
            break;
        case kDialErrorNoDialTone:
            found = "There is no dial tone.";
            break;
        case kDialErrorAuthentication:
            found = "The user name or password was not accepted.";
            break;
        case kDialErrorAccountExpired:
            found = "The account has expired.";
            break;
        case kDialErrorTimeout:
            found = "The remote computer did not answer in time.";
            break;
        case kDialErrorCannotStart:
            found = "The dialler could not be started.";
            break;
        case kDialErrorPppdUnknownExit:
            found = "pppd ended with an unknown status.";
            break;
        default:
            // Both bounds are checked before the subtraction, which keeps the index inside the
            // table.
            if (code >= kDialErrorPppdExit && code <= kDialErrorPppdLastExit) {
                found = kPppdExitTexts[code - kDialErrorPppdExit];
            }
            break;
    }
    // Holds for an unknown code and for the two empty table places, 6 and 19, which
    // DialErrorForPppdExit does not produce. The caller's text is then left as it was.
    if (found == nullptr) {
        return false;
    }
    text = found;
    return true;
}
