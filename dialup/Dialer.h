#pragma once
// The dial-up service as the connection manager uses it: the phonebook, the saved dial
// parameters of an entry, the lines that are up, an asynchronous dial whose progress arrives on
// the service's own thread, and the hang-up of a line it dialled. Error codes and their texts
// are in DialError.h.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Connection states, numbered as the dial-up service numbers them.
enum DialState : int {
    kDialOpenPort = 0,
    kDialPortOpened = 1,
    kDialConnectDevice = 2,
    kDialDeviceConnected = 3,
    kDialAllDevicesConnected = 4,
    kDialAuthenticate = 5,
    kDialAuthNotify = 6,
    kDialAuthRetry = 7,
    kDialAuthCallback = 8,
    kDialAuthChangePassword = 9,
    kDialAuthProject = 10,
    kDialAuthLinkSpeed = 11,
    kDialAuthAck = 12,
    kDialReAuthenticate = 13,
    kDialAuthenticated = 14,
    kDialPrepareForCallback = 15,
    kDialWaitForModemReset = 16,
    kDialWaitForCallback = 17,
    kDialProjected = 18,
    kDialInteractive = 4096,
    kDialRetryAuthentication = 4097,
    kDialCallbackSetByCaller = 4098,
    kDialPasswordExpired = 4099,
    kDialConnected = 8192,
    kDialDisconnected = 8193,
};

// A line this service dialled; 0 is none. Handles are never reused within a process.
using DialHandle = std::uint64_t;

// What is saved with a phonebook entry. The password is not among it: the dialler reads its
// secrets itself, so the program never holds one.
struct CDialParams {
    std::string m_strEntryName;
    std::string m_strPhoneNumber;
    std::string m_strUserName;
};

// A dial-up line that is up.
struct CDialConnection {
    std::string m_strDevice;     // the network interface
    std::string m_strEntryName;  // empty for a line this service did not dial
    DialHandle m_hConn = 0;      // 0 for a line this service did not dial
};

// A progress notice: the state reached with error 0, or, once, the error that ended the dial
// with the last state reached. Called on the service's own thread.
using DialNotifier = std::function<void(DialHandle conn, int state, int error)>;

class IDialer {
public:
    virtual ~IDialer() = default;

    // Whether the service can be used at all.
    virtual bool IsAvailable() = 0;
    // The entry names in a stable order; false when the phonebook cannot be read.
    virtual bool GetEntries(std::vector<std::string>& names) = 0;
    // False when the entry is not in the phonebook or cannot be read.
    virtual bool GetDialParams(const std::string& entry, CDialParams& params) = 0;
    // False when the lines cannot be listed.
    virtual bool GetConnections(std::vector<CDialConnection>& lines) = 0;
    // Starts dialling the entry and returns at once: 0 with the new line's handle, or an error
    // code when the dial cannot start (the handle is then 0). Notices end with the connected
    // state or with an error; a dial hung up before it connected ends with the cancel error.
    virtual int Dial(const CDialParams& params, DialNotifier notify, DialHandle& conn) = 0;
    // Stops a line this service dialled and waits for it to end, within a time-out; false when
    // it did not end in time. A handle that is not (or no longer) known is nothing to do.
    virtual bool HangUp(DialHandle conn) = 0;
};
