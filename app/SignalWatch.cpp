/*
 * Carries signals out of the handler through a pipe to a thread, which passes them to whoever has
 * called Take. The first termination signal is also kept in an atomic and starts a deadline, at
 * which the thread ends the process itself. The pipe and the atomics are process-wide because a
 * signal handler gets no object; the handler pointers and the untaken signal are guarded by the
 * mutex.
 */
#include "app/SignalWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Written by the handler, read by the watch's thread; a zero byte ends that thread.
int g_pipe[2] = {-1, -1};
std::atomic<int> g_endSignal{0};
std::atomic<bool> g_watching{false};
static_assert(std::atomic<int>::is_always_lock_free, "read and written in a signal handler");

void OnSignal(int signal) {
    // Only async-signal-safe calls here. The interrupted code may be about to read errno.
    const int saved = errno;
    if (signal != SIGHUP) {
        int none = 0;
        // Only the first termination signal is kept: SIGINT after SIGTERM finds the value no
        // longer 0 and changes nothing.
        g_endSignal.compare_exchange_strong(none, signal);
    }
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void SetHandlers(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls of the program that a signal interrupts are restarted where the system allows
    // it, instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

const char* Name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
    }
    return "a signal";
}
}  // namespace

std::string SignalEndingText(int signal) {
    return std::string(Name(signal)) + " received: ending";
}

std::string SignalEndAtOnceText(int signal, std::chrono::milliseconds bound) {
    char seconds[16];
    // A bound of 1500 ms reads "1.5".
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(bound.count()) / 1000);
    return std::string("Not ended ") + seconds + " s after " + Name(signal) + ": ended at once";
}

CSignalWatch::CSignalWatch(std::chrono::milliseconds endBound) : m_endBound(endBound) {
    if (g_watching.exchange(true)) {
        std::fputs("one signal watch per process\n", stderr);
        std::abort();
    }
    // The pipe is made once and stays open for a later watch. Non-blocking, so that a full pipe
    // cannot hold up the handler and the thread's read loop ends when the pipe is empty.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("signal watch");
        std::abort();
    }
    g_endSignal = 0;
    m_thread = std::thread([this] { Watch(); });
    // Last, when the pipe is there to write to and the noted signal has been reset.
    SetHandlers(OnSignal);
}

CSignalWatch::~CSignalWatch() {
    SetHandlers(SIG_DFL);
    const char stop = 0;
    while (::write(g_pipe[1], &stop, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
    g_watching = false;
}

void CSignalWatch::EndAsTheSignalSays() {
    // Defaults first, or the signal sent below would only come back to OnSignal.
    SetHandlers(SIG_DFL);
    if (const int signal = g_endSignal) {
        ::kill(::getpid(), signal);
    }
}

void CSignalWatch::Take(Handler handler, LastWords lastWords) {
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
    m_lastWords = std::move(lastWords);
    if (m_nUntaken != 0 && m_handler) {
        // Runs on the caller's thread with the mutex held, so the handler must not call Take. The
        // exchange keeps the next taker from getting the same signal again.
        m_handler(std::exchange(m_nUntaken, 0));
    }
}

int CSignalWatch::EndAsked() const {
    return g_endSignal;
}

void CSignalWatch::Watch() {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    for (;;) {
        int timeout = -1;
        if (deadline) {
            // Rounded up: with 0.4 ms left poll waits 1 ms, where 0 would time out before the
            // deadline. A deadline already past gives 0, since a negative timeout would wait for
            // ever.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
        }
        pollfd readable{g_pipe[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, timeout);
        if (ready == 0 && deadline) {
            EndAtOnce(g_endSignal);
        }
        char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1) {
            if (byte == 0) {
                return;
            }
            const int signal = static_cast<unsigned char>(byte);
            // Later signals do not move the deadline: with a bound of 1500 ms, a SIGINT 1000 ms
            // after SIGTERM leaves 500 ms.
            if (signal != SIGHUP && !deadline) {
                deadline = std::chrono::steady_clock::now() + m_endBound;
            }
            std::lock_guard lock(m_mutex);
            if (m_handler) {
                // With no taker a SIGHUP is dropped, and only the first termination signal waits.
                m_handler(signal);
            } else if (signal != SIGHUP && m_nUntaken == 0) {
                m_nUntaken = signal;
            }
        }
    }
}

void CSignalWatch::EndAtOnce(int signal) {
    // Never let go: nothing may take the signals away, or free what the last words use, now.
    m_mutex.lock();
    if (m_lastWords) {
        m_lastWords(SignalEndAtOnceText(signal, m_endBound));
    }
    // _exit does not flush the standard streams, so it is done here.
    std::fflush(nullptr);
    ::_exit(0);
}
