#pragma once
// One pppd process, started without a shell: its merged output on a pipe, a process fd that
// becomes readable when it ends, signals that can never reach another process, and one reaping.
#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

class CPppdProcess {
public:
    CPppdProcess() = default;
    ~CPppdProcess();
    CPppdProcess(const CPppdProcess&) = delete;
    CPppdProcess& operator=(const CPppdProcess&) = delete;

    // Runs program with argv (argv[0] included) in a process group of its own, standard input
    // from /dev/null, standard output and error into the pipe. 0, or the errno of the failure.
    int Start(const std::string& program, const std::vector<std::string>& argv);

    int OutputFd() const { return m_nOutputFd; }
    int ProcessFd() const { return m_nProcessFd; }

    // To pppd alone: it stops what it runs itself.
    void Terminate();
    // To its whole process group, so that a connect script it leaves behind goes too.
    void Kill();
    // Waits up to timeoutMs (-1: no limit, 0: just looks) for the process to end and reaps it;
    // true once it has ended. The exit status is then in status.
    bool Wait(int timeoutMs, int& status);

private:
    void Close();

    std::mutex m_mutex;
    pid_t m_nPid = -1;
    int m_nOutputFd = -1;
    int m_nProcessFd = -1;
    bool m_bReaped = false;
    int m_nStatus = 0;
};
