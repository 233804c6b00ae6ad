/*
 * Dials by running pppd as a child process, one for each line, and follows it until it exits. Dial
 * checks the entry, starts the process and hands the session to m_sessions, whose thread executes
 * Run: poll wakes for output or for the process's end, Consume cuts the output into lines, and
 * Deliver turns them into notices. Stop is called from that thread on a time-out or by whoever
 * hangs up; it ends pppd, which in turn lets Run finish.
 */
#include "dialup/PppdDialer.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "dialup/DialError.h"
#include "dialup/PppdInterfaces.h"
#include "dialup/PppdOutput.h"
#include "dialup/PppdProcess.h"

namespace {
// A line longer than this is not one pppd writes; the rest of it is dropped.
constexpr std::size_t kMaxLine = 4096;
// What pppd's exit status 5 means: ended by a signal.
constexpr int kPppdSignalled = 5;

std::string FromEnvironment(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

// One pppd run, from its start to its end.
class CPppdSession : public CDialSession {
public:
    CPppdSession(std::string entry, DialNotifier notify, const CPppdConfig& config)
        : CDialSession(std::move(entry), std::move(notify)), m_config(config) {}

    int Start() {
        return m_process.Start(m_config.m_strPppd,
                               CPppdDialer::PppdArguments(m_config.m_strPppd, Entry()));
    }

    // Asks first whether pppd has already ended, so that nothing is signalled without need, then
    // goes from Terminate to Kill. With the default time-outs the waits are 10 s and 2 s, so a
    // hang-up can take about 12 s here.
    bool Stop() override {
        int status = 0;
        if (m_process.Wait(0, status)) {
            return true;
        }
        m_process.Terminate();
        if (m_process.Wait(static_cast<int>(m_config.m_termTimeout.count()), status)) {
            return true;
        }
        m_process.Kill();
        return m_process.Wait(static_cast<int>(m_config.m_killTimeout.count()), status);
    }

protected:
    void Run() override;

private:
    void Deliver(const std::string& line);
    void Consume(const char* data, std::size_t size);
    bool ReadOutput();

    CPppdConfig m_config;
    CPppdProcess m_process;
    CPppdOutput m_output;
    std::string m_strPending;
    bool m_bDropping = false;
};

void CPppdSession::Deliver(const std::string& line) {
    for (const int state : m_output.ReadLine(line)) {
        if (state == kDialConnected) {
            // The device is stored before the notice goes out, so that a receiver that lists the
            // connections at once already finds this line with its entry.
            SetConnected(m_output.Interface());
        }
        NotifyState(state);
    }
}

void CPppdSession::Consume(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            if (!m_bDropping) {
                Deliver(m_strPending);
            }
            m_strPending.clear();
            m_bDropping = false;
        } else if (m_strPending.size() < kMaxLine) {
            m_strPending += data[i];
        } else {
            // The line is dropped whole: its first 4096 characters stay in m_strPending until the
            // newline, where m_bDropping keeps them from Deliver.
            m_bDropping = true;
        }
    }
}

// Reads what is there; false at the end of the output.
bool CPppdSession::ReadOutput() {
    char buffer[4096];
    // Reads until EAGAIN, so the descriptor has to be non-blocking; on a blocking one the thread
    // would stay in read and miss the time-out and the process's end.
    for (;;) {
        const ssize_t n = ::read(m_process.OutputFd(), buffer, sizeof buffer);
        if (n > 0) {
            Consume(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
}

void CPppdSession::Run() {
    NotifyState(kDialOpenPort);
    const auto deadline = std::chrono::steady_clock::now() + m_config.m_dialTimeout;
    bool outputOpen = true;
    bool timedOut = false;
    for (;;) {
        // poll skips a negative descriptor. Once the output has ended it must be left out, or its
        // hang-up event would make poll return at once on every round.
        pollfd fds[2] = {{outputOpen ? m_process.OutputFd() : -1, POLLIN, 0},
                         {m_process.ProcessFd(), POLLIN, 0}};
        // Once connected the line runs as long as pppd does.
        int timeoutMs = -1;
        if (!m_output.IsConnected() && !timedOut) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // Held at 0 or above since poll takes a negative time-out as no limit. With 150000 ms
            // allowed and 149200 gone, 800 are left.
            timeoutMs = static_cast<int>(std::max<long long>(0, left.count()));
        }
        const int rc = ::poll(fds, 2, timeoutMs);
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        if (rc < 0) {
            // Nothing of pppd can be followed any more: the dial ends here rather than spin.
            Stop();
            break;
        }
        if (rc == 0) {
            // Makes the next round wait without a limit for pppd's end rather than time out again,
            // and makes the error below the time-out.
            timedOut = true;
            Stop();
            continue;
        }
        if (outputOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            outputOpen = ReadOutput();
        }
        // The end of pppd, not the end of its output, ends the loop: a child of pppd can hold the
        // output open for longer.
        if ((fds[1].revents & POLLIN) != 0) {
            if (outputOpen) {
                ReadOutput();  // what it wrote before it ended
            }
            break;
        }
    }
    if (!m_strPending.empty() && !m_bDropping) {
        Deliver(m_strPending);
    }
    int status = 0;
    m_process.Wait(-1, status);
    if (m_output.IsConnected()) {
        return;  // the line has ended; its dial had succeeded
    }
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : kPppdSignalled;
    NotifyError(m_output.LastState(),
                timedOut ? kDialErrorTimeout : m_output.ErrorForExit(exitCode));
}
}  // namespace

CPppdConfig CPppdConfig::FromEnvironment() {
    CPppdConfig config;
    // The leading :: is needed: inside this member the bare name would find the member itself,
    // which takes no arguments.
    config.m_strPppd = ::FromEnvironment("TESSIVO_PPPD", config.m_strPppd);
    config.m_strPeersDir = ::FromEnvironment("TESSIVO_PPP_PEERS", config.m_strPeersDir);
    config.m_strNetDir = ::FromEnvironment("TESSIVO_NET_CLASS", config.m_strNetDir);
    return config;
}

CPppdDialer::CPppdDialer(CPppdConfig config)
    : m_config(std::move(config)),
      m_phonebook(m_config.m_strPeersDir),
      m_sessions(m_config.m_killTimeout) {}

std::vector<std::string> CPppdDialer::PppdArguments(const std::string& pppd,
                                                    const std::string& entry) {
    // nodetach: pppd stays our child and logs to logfd. nopersist: a failed or dropped line
    // ends pppd instead of being dialled again behind the program's back.
    return {pppd, "call", entry, "nodetach", "nopersist", "logfd", "1"};
}

// The file type is tested as well, since a folder with search permission also passes X_OK.
bool CPppdDialer::IsAvailable() {
    struct stat st {};
    return ::stat(m_config.m_strPppd.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(m_config.m_strPppd.c_str(), X_OK) == 0;
}

bool CPppdDialer::GetEntries(std::vector<std::string>& names) {
    return m_phonebook.GetEntries(names);
}

bool CPppdDialer::GetDialParams(const std::string& entry, CDialParams& params) {
    return m_phonebook.GetDialParams(entry, params);
}

bool CPppdDialer::GetConnections(std::vector<CDialConnection>& lines) {
    lines.clear();
    std::vector<std::string> devices;
    if (!ListPppInterfacesUp(m_config.m_strNetDir, devices)) {
        return false;
    }
    const std::vector<CDialConnection> ours = m_sessions.Connected();
    for (const std::string& device : devices) {
        CDialConnection line{device, {}, 0};
        for (const CDialConnection& own : ours) {
            if (own.m_strDevice == device) {
                line = own;
            }
        }
        lines.push_back(line);
    }
    return true;
}

int CPppdDialer::Dial(const CDialParams& params, DialNotifier notify, DialHandle& conn) {
    conn = 0;
    if (!m_phonebook.HasEntry(params.m_strEntryName)) {
        return kDialErrorEntryNotFound;
    }
    // Only the entry name of params is used: pppd takes the number and the user name from its own
    // peer file.
    auto session =
        std::make_shared<CPppdSession>(params.m_strEntryName, std::move(notify), m_config);
    if (session->Start() != 0) {
        return kDialErrorCannotStart;
    }
    // Notices may arrive before conn is set here; they carry the handle themselves.
    conn = m_sessions.Start(session);
    if (conn == 0) {
        // pppd is already running by now, and without a thread nobody would follow it or end it.
        session->Stop();
        return kDialErrorCannotStart;
    }
    return 0;
}

bool CPppdDialer::HangUp(DialHandle conn) {
    return m_sessions.HangUp(conn);
}
