#pragma once
// A dial-up service played from a small file, for tests and demonstrations without a modem.
// One command a line, "#" starts a comment:
//   unavailable                 the service cannot be used
//   nophonebook                 the phonebook cannot be read
//   entry NAME [NUMBER [USER]]  a phonebook entry, in phonebook order
//   broken NAME                 an entry whose dial parameters cannot be read
//   up DEVICE                   a line that is up, dialled by another program
//   dial NAME                   what dialling the entry does, in the lines that follow it:
//     state N                   a state notice (8192: connected, up until hung up)
//     delay MS                  a pause, cut short by a hang-up
//     error CODE                the notice that ends the dial with CODE
//     refuse CODE               the dial fails at once with CODE
//     unlisted                  once connected, the line is not among the lines that are up
// An entry without a dial section connects at once through the usual states; a dial section
// that ends without connecting or an error keeps dialling until it is hung up.
#include <map>
#include <string>
#include <vector>

#include "dialup/DialSessions.h"
#include "dialup/Dialer.h"

class CScriptedDialer : public IDialer {
public:
    struct Step {
        enum Kind { State, Delay, Error } kind;
        int value;
    };

    // A file that cannot be read or holds a line it does not know makes an unavailable service
    // with no phonebook; Error() says why.
    explicit CScriptedDialer(const std::string& path);

    const std::string& Error() const { return m_strError; }

    bool IsAvailable() override;
    bool GetEntries(std::vector<std::string>& names) override;
    bool GetDialParams(const std::string& entry, CDialParams& params) override;
    bool GetConnections(std::vector<CDialConnection>& lines) override;
    int Dial(const CDialParams& params, DialNotifier notify, DialHandle& conn) override;
    bool HangUp(DialHandle conn) override;

private:
    struct Entry {
        CDialParams params;
        bool broken = false;
        int refuse = 0;
        bool scripted = false;
        bool unlisted = false;
        std::vector<Step> steps;
    };

    bool Load(const std::string& path);
    Entry* Find(const std::string& name);

    std::string m_strError;
    bool m_bAvailable = true;
    bool m_bPhonebook = true;
    std::vector<Entry> m_entries;
    std::vector<std::string> m_upDevices;
    CDialSessions m_sessions{std::chrono::seconds(5)};
};
