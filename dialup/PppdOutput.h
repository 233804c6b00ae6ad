#pragma once
// Follows one pppd run through its log lines (and those of the chat script it runs): the states
// it reaches, the network interface it uses, and why it failed. chat's own lines reach pppd's
// log only when chat writes to standard error (-s, or -e for the modem's answers); without them
// a failed dial is known only by pppd's exit status.
#include <string>
#include <string_view>
#include <vector>

class CPppdOutput {
public:
    // The states this line brings, in order: a milestone that skips states brings the skipped
    // ones a user must see first (port opened, device connected, authenticated, projection); a
    // milestone already passed comes again on its own. Nothing once connected.
    std::vector<int> ReadLine(std::string_view line);

    bool IsConnected() const { return m_bConnected; }
    int LastState() const { return m_nLastState; }
    // The ppp interface, once pppd has named it.
    const std::string& Interface() const { return m_strInterface; }
    // The error code for pppd's exit status before the line was up: the reason its output gave,
    // else what the status means.
    int ErrorForExit(int status) const;

private:
    void Reach(int state, std::vector<int>& states);

    int m_nLastState = 0;  // pppd has been started: the port is being opened
    bool m_bConnected = false;
    int m_nReason = 0;
    std::string m_strInterface;
};
