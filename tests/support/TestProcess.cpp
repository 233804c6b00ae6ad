/*
 * Starts programs with posix_spawn, learns of their end by polling waitpid, and finds or probes
 * ports on the loopback address. A CTestProcess holds at most one child: Start first stops the
 * previous one, then keeps the new process id and, when a first line is wanted, the read end of a
 * pipe. Stop gives both back and may be called at any time, also twice. Run goes through the same
 * spawn and reap helpers but keeps nothing in an object.
 */
#include "tests/support/TestProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// The pointers lead into the strings of argv, so that vector must outlive the result. The closing
// null is the end mark posix_spawn looks for.
std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const std::string& arg : argv) {
        out.push_back(const_cast<char*>(arg.c_str()));
    }
    out.push_back(nullptr);
    return out;
}

// Reaps the child if it ended; true when it is gone.
bool Reaped(pid_t pid, int* status) {
    int s = 0;
    const pid_t r = ::waitpid(pid, &s, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) {
        if (status != nullptr) {
            *status = s;
        }
        return true;
    }
    return false;
}

bool WaitReaped(pid_t pid, std::chrono::milliseconds wait, int* status) {
    const auto until = Clock::now() + wait;
    // The child is checked before the clock, so one that has already ended is reaped even with a
    // wait of zero.
    while (!Reaped(pid, status)) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

pid_t Spawn(const std::vector<std::string>& argv, int outFd, const std::string& errorFile,
            const std::vector<std::string>& extraEnv = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        // The copy made by dup2 stays open in the child, while the pipe's own descriptors close on
        // exec because of O_CLOEXEC.
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                     errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    std::vector<char*> args = ArgvOf(argv);
    std::vector<char*> env = ArgvOf(extraEnv);
    // The end mark comes off so the inherited entries can follow. The extra ones stay in front,
    // where a lookup that takes the first match, as glibc's getenv does, finds them before an
    // inherited entry of the same name.
    env.pop_back();
    for (char** entry = environ; *entry != nullptr; ++entry) {
        env.push_back(*entry);
    }
    env.push_back(nullptr);
    if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
}  // namespace

bool CTestProcess::Start(const std::vector<std::string>& argv, const std::string& errorFile,
                         std::string* firstLine, std::chrono::milliseconds wait, std::string& why) {
    Stop();
    int fds[2] = {-1, -1};
    if (firstLine != nullptr && ::pipe2(fds, O_CLOEXEC) != 0) {
        why = "no pipe";
        return false;
    }
    m_nPid = Spawn(argv, fds[1], errorFile, m_extraEnv);
    if (fds[1] >= 0) {
        ::close(fds[1]);
    }
    // The parent's write end is closed by now; otherwise read would never report the end of output
    // after the child exits.
    m_nOutput = fds[0];
    if (m_nPid < 0) {
        why = "could not start " + argv[0];
        Stop();
        return false;
    }
    if (firstLine == nullptr) {
        return true;
    }
    firstLine->clear();
    const auto until = Clock::now() + wait;
    while (Clock::now() < until) {
        pollfd p = {m_nOutput, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        // The cast drops fractions: with 0.4 ms left it gives 0, and poll would return at once and
        // spin. The added 1 makes it sleep.
        if (::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) {
            continue;
        }
        char c = 0;
        // Reading single bytes leaves whatever follows the newline in the pipe.
        if (::read(m_nOutput, &c, 1) != 1) {
            break;
        }
        if (c == '\n') {
            return true;
        }
        *firstLine += c;
    }
    why = argv[0] + " said nothing within " + std::to_string(wait.count()) + " ms";
    Stop();
    return false;
}

bool CTestProcess::Running() {
    if (m_nPid > 0 && Reaped(m_nPid, nullptr)) {
        m_nPid = -1;
    }
    return m_nPid > 0;
}

void CTestProcess::Stop() {
    if (m_nPid > 0) {
        ::kill(m_nPid, SIGTERM);
        if (!WaitReaped(m_nPid, std::chrono::seconds(3), nullptr)) {
            ::kill(m_nPid, SIGKILL);
            WaitReaped(m_nPid, std::chrono::seconds(3), nullptr);
        }
        // Once reaped, the number may be given to another process, so it is forgotten before a
        // later Stop could signal it.
        m_nPid = -1;
    }
    if (m_nOutput >= 0) {
        ::close(m_nOutput);
        m_nOutput = -1;
    }
}

int CTestProcess::Run(const std::vector<std::string>& argv, std::chrono::milliseconds wait) {
    const pid_t pid = Spawn(argv, -1, "");
    if (pid < 0) {
        return -1;
    }
    int status = 0;
    if (!WaitReaped(pid, wait, &status)) {
        ::kill(pid, SIGKILL);
        WaitReaped(pid, std::chrono::seconds(3), nullptr);
        return -1;
    }
    // An exit code of 3 comes back as 3; a program ended by a signal gives -1, as do a failed
    // start and a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
sockaddr_in Loopback(int port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}
}  // namespace

int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reads back.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

bool WaitForListener(int port, std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    do {
        // Each try takes a new socket, since the state of one is unspecified after a failed
        // connect. The loop tests the clock last, so at least one try is made.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(port);
        const bool ok =
            fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (ok) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < until);
    return false;
}
