#pragma once
// A worker thread that is started with a function and stopped by asking: the function sees the
// request through its stop token at its next check. A thread is never killed.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

class CWorkerThread {
public:
    using Body = std::function<void(std::stop_token)>;

    CWorkerThread() = default;
    // Asks a running body to stop and waits for it: the body must not outlive what it uses.
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // False when a body is still running (one at a time) or no thread could be had.
    bool Start(Body body);
    void RequestStop();
    bool IsRunning() const;
    // Waits up to timeout for the body to end; true when it has (the thread is then joined).
    bool Join(std::chrono::milliseconds timeout);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool running = false;
    };

    std::shared_ptr<State> m_pState = std::make_shared<State>();
    std::jthread m_thread;
};
