#pragma once
// For tests of code that must never block on a FIFO.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Should a reader block on a FIFO, this opens each one for writing after a while and closes it
// again, so the blocked read ends (with an error the test then reports) instead of hanging.
class CFifoWatchdog {
public:
    explicit CFifoWatchdog(std::vector<std::string> fifos)
        : m_fifos(std::move(fifos)), m_thread([this] { Run(); }) {}
    ~CFifoWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_bDone; })) {
            for (const std::string& fifo : m_fifos) {
                const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
                if (fd >= 0) {
                    close(fd);
                }
            }
        }
    }

    std::vector<std::string> m_fifos;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bDone = false;
    std::thread m_thread;
};
