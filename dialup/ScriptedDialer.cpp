/*
 * Parses a script into phonebook entries and plays each dial as a timed run of notices. Load fills
 * m_entries once, from the constructor; Dial then finds the entry and hands a copy of its steps to
 * a CScriptedSession, which m_sessions starts and HangUp ends. Within a session, Run plays the
 * steps and sleeps on a condition variable that Stop signals, so a hang-up interrupts a delay as
 * well as an established line.
 */
#include "dialup/ScriptedDialer.h"

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

#include "dialup/DialError.h"

namespace {
// Dial uses these steps for an entry without a dial section; after the last one Run stays
// connected until Stop.
const std::vector<CScriptedDialer::Step> kConnectAtOnce = {
    {CScriptedDialer::Step::State, kDialOpenPort},
    {CScriptedDialer::Step::State, kDialPortOpened},
    {CScriptedDialer::Step::State, kDialDeviceConnected},
    {CScriptedDialer::Step::State, kDialAuthenticated},
    {CScriptedDialer::Step::State, kDialAuthProject},
    {CScriptedDialer::Step::State, kDialConnected},
};

class CScriptedSession : public CDialSession {
public:
    CScriptedSession(std::string entry, DialNotifier notify,
                     std::vector<CScriptedDialer::Step> steps, bool unlisted)
        : CDialSession(std::move(entry), std::move(notify)),
          m_steps(std::move(steps)),
          m_bUnlisted(unlisted) {}

    bool Stop() override {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        m_stopChanged.notify_all();
        return true;
    }

protected:
    // Ends in one of three ways: an error step sends its own notice, a hang-up before connecting
    // sends kDialErrorCancelled, and a hang-up once connected sends no error.
    void Run() override {
        int last = kDialOpenPort;
        bool connected = false;
        for (const CScriptedDialer::Step& step : m_steps) {
            if (Stopped(std::chrono::milliseconds(0))) {
                break;
            }
            switch (step.kind) {
                case CScriptedDialer::Step::State:
                    last = step.value;
                    connected = step.value == kDialConnected;
                    // The device name, such as dial3 for handle 3, is set before the connected
                    // notice goes out; an unlisted session does not set it.
                    if (connected && !m_bUnlisted) {
                        SetConnected("dial" + std::to_string(Handle()));
                    }
                    NotifyState(step.value);
                    break;
                case CScriptedDialer::Step::Delay:
                    // The result can be ignored: a hang-up during the pause is seen by the check
                    // before the next step, or by the wait loop after the last one.
                    Stopped(std::chrono::milliseconds(step.value));
                    break;
                case CScriptedDialer::Step::Error:
                    NotifyError(last, step.value);
                    return;
            }
        }
        // Up, or still dialling, until hung up.
        while (!Stopped(std::chrono::hours(1))) {
        }
        if (!connected) {
            NotifyError(last, kDialErrorCancelled);
        }
    }

private:
    // Waits up to timeout for a hang-up; true once there is one.
    bool Stopped(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_mutex);
        // The predicate is tested before sleeping, so a Stop made earlier is not missed and a zero
        // timeout merely looks.
        return m_stopChanged.wait_for(lock, timeout, [this] { return m_bStop; });
    }

    std::vector<CScriptedDialer::Step> m_steps;
    bool m_bUnlisted;
    std::mutex m_mutex;
    std::condition_variable m_stopChanged;
    bool m_bStop = false;
};
}  // namespace

// A bad line throws away what earlier lines set up, so no half-loaded phonebook is used.
CScriptedDialer::CScriptedDialer(const std::string& path) {
    if (!Load(path)) {
        m_bAvailable = false;
        m_bPhonebook = false;
        m_entries.clear();
        m_upDevices.clear();
    }
}

bool CScriptedDialer::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        m_strError = "cannot read " + path;
        return false;
    }
    // Points into m_entries at the entry whose dial section is being read; null until a dial line
    // names a known entry.
    Entry* dialling = nullptr;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a # find gives npos and the whole line stays; "entry a#b" defines entry a.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) {
            continue;
        }
        std::string name;
        int value = 0;
        bool ok = true;
        if (command == "unavailable") {
            m_bAvailable = false;
        } else if (command == "nophonebook") {
            m_bPhonebook = false;
        } else if (command == "entry" && (words >> name)) {
            Entry entry;
            entry.params.m_strEntryName = name;
            words >> entry.params.m_strPhoneNumber >> entry.params.m_strUserName;
            m_entries.push_back(entry);
            // push_back may move the entries and leave this pointer dangling, so a new dial line
            // is needed before further steps.
            dialling = nullptr;
        } else if (command == "broken" && (words >> name) && Find(name) != nullptr) {
            Find(name)->broken = true;
        } else if (command == "up" && (words >> name)) {
            m_upDevices.push_back(name);
        } else if (command == "dial" && (words >> name) && (dialling = Find(name)) != nullptr) {
            // Even an empty section marks the entry as scripted: it then keeps dialling until hung
            // up instead of connecting at once.
            dialling->scripted = true;
            dialling->steps.clear();
        } else if (command == "unlisted" && dialling != nullptr) {
            dialling->unlisted = true;
        } else if (dialling != nullptr && (words >> value)) {
            if (command == "state") {
                dialling->steps.push_back({Step::State, value});
            } else if (command == "delay") {
                dialling->steps.push_back({Step::Delay, value});
            } else if (command == "error") {
                dialling->steps.push_back({Step::Error, value});
            } else if (command == "refuse") {
                dialling->refuse = value;
            } else {
                ok = false;
            }
        } else {
            ok = false;
        }
        if (!ok) {
            m_strError = path + ":" + std::to_string(number) + ": not understood: " + line;
            return false;
        }
    }
    return true;
}

// With duplicate names the first in file order wins. The pointer holds only until an entry is next
// added to or removed from m_entries.
CScriptedDialer::Entry* CScriptedDialer::Find(const std::string& name) {
    for (Entry& entry : m_entries) {
        if (entry.params.m_strEntryName == name) {
            return &entry;
        }
    }
    return nullptr;
}

bool CScriptedDialer::IsAvailable() {
    return m_bAvailable;
}

bool CScriptedDialer::GetEntries(std::vector<std::string>& names) {
    names.clear();
    if (!m_bPhonebook) {
        return false;
    }
    for (const Entry& entry : m_entries) {
        names.push_back(entry.params.m_strEntryName);
    }
    return true;
}

bool CScriptedDialer::GetDialParams(const std::string& name, CDialParams& params) {
    const Entry* entry = m_bPhonebook ? Find(name) : nullptr;
    if (entry == nullptr || entry->broken) {
        return false;
    }
    params = entry->params;
    return true;
}

bool CScriptedDialer::GetConnections(std::vector<CDialConnection>& lines) {
    lines.clear();
    for (const std::string& device : m_upDevices) {
        lines.push_back({device, {}, 0});
    }
    for (const CDialConnection& line : m_sessions.Connected()) {
        lines.push_back(line);
    }
    return true;
}

// Only the entry name in params is used: the number and user are not looked at, and a broken entry
// can still be dialled.
int CScriptedDialer::Dial(const CDialParams& params, DialNotifier notify, DialHandle& conn) {
    conn = 0;
    const Entry* entry = m_bPhonebook ? Find(params.m_strEntryName) : nullptr;
    if (entry == nullptr) {
        return kDialErrorEntryNotFound;
    }
    // A refusal returns before any session exists, so notify is not called and conn stays 0.
    if (entry->refuse != 0) {
        return entry->refuse;
    }
    conn = m_sessions.Start(std::make_shared<CScriptedSession>(
        entry->params.m_strEntryName, std::move(notify),
        entry->scripted ? entry->steps : kConnectAtOnce, entry->unlisted));
    return conn != 0 ? 0 : kDialErrorCannotStart;
}

bool CScriptedDialer::HangUp(DialHandle conn) {
    return m_sessions.HangUp(conn);
}
