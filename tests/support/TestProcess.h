#pragma once
// A program started by a test and stopped by its process id: SIGTERM, then SIGKILL if it does
// not end within a few seconds. Nothing is left running when the object goes away.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class CTestProcess {
public:
    CTestProcess() = default;
    ~CTestProcess() { Stop(); }
    CTestProcess(const CTestProcess&) = delete;
    CTestProcess& operator=(const CTestProcess&) = delete;

    // Starts argv[0] (a full path) with standard error going to errorFile; when firstLine is
    // given, waits up to `wait` for the first line of its standard output.
    bool Start(const std::vector<std::string>& argv, const std::string& errorFile,
               std::string* firstLine, std::chrono::milliseconds wait, std::string& why);
    // "NAME=value" entries added to the environment of the programs started from now on.
    void SetExtraEnvironment(std::vector<std::string> entries) { m_extraEnv = std::move(entries); }
    void Stop();
    bool Running();
    pid_t Pid() const { return m_nPid; }

    // Runs a program to its end (at most `wait`); its exit status, or -1.
    static int Run(const std::vector<std::string>& argv, std::chrono::milliseconds wait);

private:
    pid_t m_nPid = -1;
    int m_nOutput = -1;
    std::vector<std::string> m_extraEnv;
};

// A port on 127.0.0.1 that nothing listens on at the moment; 0 when none could be found.
int FreeLoopbackPort();
// Whether something accepts connections on 127.0.0.1:port, trying for up to `wait`.
bool WaitForListener(int port, std::chrono::milliseconds wait);
