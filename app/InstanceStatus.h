#pragma once
// What a running program tells tessivo-cli status: its camera, the current transfer, the next
// send, the last upload and the counts since it started. The answer is made on the
// user-interface thread from what the program already holds; the send thread's part (each
// upload's result) reaches it as a message, so asking never waits on a device, a server or the
// send.
#include <ctime>
#include <string>

class CTessivoApp;

class CInstanceStatus {
public:
    CInstanceStatus() : m_timeStarted(std::time(nullptr)) {}

    // On the user-interface thread, for every upload a send finished.
    void OnUploaded(const std::string& remotePath, bool landed, std::time_t when);

    // The answer, one JSON object (keys in the README under tessivo-cli status).
    std::string Report(const CTessivoApp& app, const std::string& program) const;

private:
    std::time_t m_timeStarted;
    int m_nUploads = 0;
    int m_nFailures = 0;
    bool m_bHasLast = false;
    std::string m_strLastName;
    std::time_t m_timeLast = 0;
    bool m_bLastLanded = false;
};
