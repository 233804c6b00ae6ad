#pragma once
// Test Connection of the Transfer Entry dialog: a login with what the form holds, as a send makes
// it. The application implements it on the FTP layer; the dialog runs it on a worker thread.
#include <functional>

class CTransfer;
class IStatusText;

class IConnectionTest {
public:
    virtual ~IConnectionTest() = default;
    // Logs in with the host, user and password and enters the remote folder, showing each status
    // text as it comes. stopRequested is asked at least once a second; true ends the test soon.
    // True when the login and the folder worked.
    virtual bool Run(const CTransfer& values, IStatusText& status,
                     const std::function<bool()>& stopRequested) = 0;
};
