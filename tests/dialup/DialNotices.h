#pragma once
// Keeps the notices of a dial, from the dialler's thread, and waits for them with a time-out.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "dialup/Dialer.h"

struct DialNotice {
    DialHandle conn;
    int state;
    int error;
    std::thread::id thread;
};

class CDialNotices {
public:
    // Runs on the dialler's thread before the notice is kept (a hang-up from a notice).
    std::function<void(const DialNotice&)> onNotice;

    DialNotifier Notifier() {
        return [this](DialHandle conn, int state, int error) {
            const DialNotice notice{conn, state, error, std::this_thread::get_id()};
            if (onNotice) {
                onNotice(notice);
            }
            std::lock_guard lock(m_mutex);
            m_notices.push_back(notice);
            m_changed.notify_all();
        };
    }

    std::vector<DialNotice> All() {
        std::lock_guard lock(m_mutex);
        return m_notices;
    }

    std::vector<int> States() {
        std::vector<int> states;
        for (const DialNotice& n : All()) {
            if (n.error == 0) {
                states.push_back(n.state);
            }
        }
        return states;
    }

    // True once a notice matches, false after the time-out.
    bool WaitFor(const std::function<bool(const DialNotice&)>& match,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            for (const DialNotice& n : m_notices) {
                if (match(n)) {
                    return true;
                }
            }
            return false;
        });
    }
    bool WaitForState(int state) {
        return WaitFor([state](const DialNotice& n) { return n.error == 0 && n.state == state; });
    }
    bool WaitForError() {
        return WaitFor([](const DialNotice& n) { return n.error != 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<DialNotice> m_notices;
};
