#pragma once
// SIGTERM, SIGINT and SIGHUP for the whole process, caught from the first line of main() to its
// last, so that a signal never finds the program half started and without its exit path. The
// handler only notes the signal; the watch's own thread hands it on. After a termination signal
// the program has a bound to end through its exit path; past it, whatever the program is doing,
// the watch writes the program's last words and ends the process at once with exit status 0.
// Without windows or Qt: tessivo-cli makes it before it loads its command modules.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// What a program's code sees of the process's one watch.
class ISignalWatch {
public:
    // Run on the watch's thread, one signal at a time: hands the signal on (to the UI thread).
    using Handler = std::function<void(int signal)>;
    // Run on the watch's thread just before it ends the process at once, with the log's line.
    using LastWords = std::function<void(const std::string& line)>;

    // The program takes the signals from here on; a termination signal that came before is
    // handed over at once. Empty: no longer (what the handler uses is going away); a call under
    // way has ended when this returns.
    virtual void Take(Handler handler, LastWords lastWords) = 0;
    // The first termination signal that came, or 0.
    virtual int EndAsked() const = 0;

protected:
    ~ISignalWatch() = default;
};

// "SIGTERM received: ending": the log's line when a program takes a termination signal.
std::string SignalEndingText(int signal);
// The log's last line when the program had not ended in time.
std::string SignalEndAtOnceText(int signal, std::chrono::milliseconds bound);

class CSignalWatch final : public ISignalWatch {
public:
    // Within 2 s of the signal the process has ended, one way or the other.
    static constexpr std::chrono::milliseconds kEndBound{1500};

    // One at a time in a process: a second aborts.
    explicit CSignalWatch(std::chrono::milliseconds endBound = kEndBound);
    // The process ends after this: a signal from here on acts as it would without a watch.
    ~CSignalWatch();
    CSignalWatch(const CSignalWatch&) = delete;
    CSignalWatch& operator=(const CSignalWatch&) = delete;

    // This program has no exit path of its own (a command that writes nothing a signal could
    // cut short): a signal ends it as it would without a watch, one that came already at once.
    void EndAsTheSignalSays();

    void Take(Handler handler, LastWords lastWords) override;
    int EndAsked() const override;

private:
    void Watch();
    [[noreturn]] void EndAtOnce(int signal);

    const std::chrono::milliseconds m_endBound;
    // Held while a handler or the last words run.
    std::mutex m_mutex;
    Handler m_handler;
    LastWords m_lastWords;
    // A termination signal that came while nobody took the signals, for the next who does.
    int m_nUntaken = 0;
    std::thread m_thread;
};

// Takes the watch's signals for as long as it lives.
class CTakenSignals {
public:
    CTakenSignals(ISignalWatch& watch, ISignalWatch::Handler handler,
                  ISignalWatch::LastWords lastWords)
        : m_watch(watch) {
        m_watch.Take(std::move(handler), std::move(lastWords));
    }
    ~CTakenSignals() { m_watch.Take({}, {}); }
    CTakenSignals(const CTakenSignals&) = delete;
    CTakenSignals& operator=(const CTakenSignals&) = delete;

private:
    ISignalWatch& m_watch;
};
