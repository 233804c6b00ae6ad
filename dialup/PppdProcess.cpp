/*
 * Spawns a child with posix_spawn and follows it through a process fd that can be polled for its
 * end. Until Start has succeeded, Wait returns false and the signals do nothing. The mutex guards
 * the pid, the reaped flag and the saved status, so Terminate and Kill can be called while another
 * thread is in Wait.
 */
#include "dialup/PppdProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// glibc 2.36 declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

extern char** environ;

CPppdProcess::~CPppdProcess() {
    Close();
}

void CPppdProcess::Close() {
    if (m_nOutputFd >= 0) {
        ::close(m_nOutputFd);
        m_nOutputFd = -1;
    }
    if (m_nProcessFd >= 0) {
        ::close(m_nProcessFd);
        m_nProcessFd = -1;
    }
}

int CPppdProcess::Start(const std::string& program, const std::vector<std::string>& argv) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return errno;
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // Must come after the dup2 actions: they run in order and still need the pipe's write end.
    // Only descriptors 0, 1 and 2 reach the program.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigset_t all;
    // The program starts with no signal blocked and each at its default action, so a SIGTERM that
    // this process blocks or ignores still works on the child.
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Group 0 means a new group whose id is the child's own pid; Kill relies on that when it
    // signals -m_nPid.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return rc;
    }
    const int processFd = pidfd_open(pid, 0);
    if (processFd < 0) {
        // Saved now because the cleanup calls below may overwrite errno.
        const int error = errno;
        ::kill(pid, SIGKILL);  // not reaped yet: the pid is still this child's
        ::waitpid(pid, nullptr, 0);
        ::close(pipeFds[0]);
        return error;
    }
    ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    std::lock_guard lock(m_mutex);
    m_nPid = pid;
    m_nOutputFd = pipeFds[0];
    m_nProcessFd = processFd;
    return 0;
}

void CPppdProcess::Terminate() {
    std::lock_guard lock(m_mutex);
    if (m_nProcessFd >= 0 && !m_bReaped) {
        pidfd_send_signal(m_nProcessFd, SIGTERM, nullptr, 0);
    }
}

void CPppdProcess::Kill() {
    std::lock_guard lock(m_mutex);
    // Unreaped, the leader keeps its group id from being given to anyone else.
    if (m_nPid > 0 && !m_bReaped) {
        ::kill(-m_nPid, SIGKILL);
        pidfd_send_signal(m_nProcessFd, SIGKILL, nullptr, 0);
    }
}

bool CPppdProcess::Wait(int timeoutMs, int& status) {
    {
        std::lock_guard lock(m_mutex);
        if (m_nPid <= 0) {
            return false;
        }
        if (m_bReaped) {
            status = m_nStatus;
            return true;
        }
    }
    // The lock is not held while polling, so Terminate and Kill can get in during a long wait.
    pollfd p{m_nProcessFd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    // Two waiters may both see the process end. The second finds it reaped and takes the saved
    // status, since a child can be reaped only once.
    if (!m_bReaped) {
        int raw = 0;
        pid_t r;
        do {
            r = ::waitpid(m_nPid, &raw, 0);
        } while (r < 0 && errno == EINTR);
        m_bReaped = true;
        m_nStatus = raw;
    }
    // This is waitpid's raw word: an exit with code 5 arrives as 1280 (5 * 256) and is read with
    // WEXITSTATUS.
    status = m_nStatus;
    return true;
}
