/*
 * Maps dial states and dial error codes to fixed English texts. The connection manager writes a
 * state's text to both the log and the status field, but uses the error texts here for the status
 * field only. Both functions return string literals, so the caller frees nothing and may keep the
 * pointer.
 */
#include "transfer/DialTexts.h"

#include "dialup/DialError.h"
#include "dialup/Dialer.h"

const char* DialStateText(int state) {
    switch (state) {
        case kDialOpenPort:
            return "Opening Port";
        case kDialPortOpened:
            return "Port Opened";
        case kDialConnectDevice:
            return "Dialing...";
        case kDialDeviceConnected:
            return "Device Connected";
        case kDialAllDevicesConnected:
            return "All Devices Connected";
        case kDialAuthenticate:
            return "Verifying user name and password...";
        case kDialAuthNotify:
            return "Authen Notify";
        case kDialAuthRetry:
            return "Authen Retry";
        case kDialAuthCallback:
            return "Callback Requested";
        case kDialAuthChangePassword:
            return "Change Password ";
        case kDialAuthProject:
            return "Projection Phase";
        case kDialAuthLinkSpeed:
            return "Link Speed Calc";
        case kDialAuthAck:
            return "Authentication Ack";
        case kDialReAuthenticate:
            return "Reauthen Started";
        case kDialAuthenticated:
            return "Authenticated";
        case kDialPrepareForCallback:
            return "Prep For Callback";
        case kDialWaitForModemReset:
            return "Wait For Modem Reset";
        case kDialWaitForCallback:
            return "Wait For Callback";
        case kDialInteractive:
            return "Interactive";
        case kDialRetryAuthentication:
            return "Retry Authenn";
        case kDialCallbackSetByCaller:
            return "Callback Set By Caller";
        case kDialPasswordExpired:
            return "Password Expired";
        case kDialConnected:
            return "Connected";
        case kDialDisconnected:
            return "Disconnected";
        default:
            // An empty string and not null, because RasDialNotify builds a std::string from the
            // result, which null would make undefined. An unlisted state thus shows as an empty
            // text.
            return "";
    }
}

const char* DialErrorStatusText(int code) {
    switch (code) {
        case kDialErrorDeviceInUse:
            return "Connection in use. Disconnect, or use another connection";
        case kDialErrorCancelled:
            return "Send canceled by user.";
        case kDialErrorLineBusy:
            return "The line is busy. Try again later.";
        case kDialErrorNoAnswer:
            return "There was no answer. Is the number correct?";
        case kDialErrorNoDialTone:
            return "No dial tone. Is modem connected to phone line?";
        case kDialErrorAuthentication:
            return "Can't establish connection. Check user name/password.";
        case kDialErrorAccountExpired:
            return "Your account has expired.";
        case kDialErrorTimeout:
            return "Connection timed out. Check your user name/password";
        default:
            // Serves the codes that DialErrorText knows but that have no advice of their own
            // above. RasErrorText asks here only after DialErrorText has accepted the code; for an
            // undefined one it returns an empty text itself, so this sentence is not shown.
            return "RAS error occurred. Check connection and try again.";
    }
}
