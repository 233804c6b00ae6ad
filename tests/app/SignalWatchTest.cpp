// The process's one signal watch: a signal is never lost before the program takes it, a
// termination signal ends the process within its bound whatever the program does, and what
// comes after the watch, or a program without an exit path, gets the signal's own action.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "app/SignalWatch.h"

namespace {
using namespace std::chrono_literals;

class SignalWatchTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // The signals handed over, in order.
    ISignalWatch::Handler Recorder() {
        return [this](int signal) {
            std::lock_guard lock(m_mutex);
            m_signals.push_back(signal);
            m_changed.notify_all();
        };
    }
    std::vector<int> WaitFor(std::size_t count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 5s, [&] { return m_signals.size() >= count; });
        return m_signals;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_signals;
};

TEST_F(SignalWatchTest, ASignalBeforeTheProgramTakesThemIsHandedOverThenAndKillsNothing) {
    CSignalWatch watch(10s);
    ::kill(::getpid(), SIGTERM);
    // The watch's thread has seen it once it is asked for.
    for (int i = 0; i < 500 && watch.EndAsked() == 0; ++i) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(SIGTERM, watch.EndAsked());
    CTakenSignals taken(watch, Recorder(), {});
    EXPECT_EQ(std::vector<int>{SIGTERM}, WaitFor(1));
    // A reload is handed over and is no end; the first end stays the one asked for.
    ::kill(::getpid(), SIGHUP);
    ::kill(::getpid(), SIGINT);
    EXPECT_EQ((std::vector<int>{SIGTERM, SIGHUP, SIGINT}), WaitFor(3));
    EXPECT_EQ(SIGTERM, watch.EndAsked());
}

TEST_F(SignalWatchTest, AProgramThatDoesNotEndInTimeIsEndedWithItsLastWordsAndStatusZero) {
    EXPECT_EXIT(
        {
            CSignalWatch watch(300ms);
            CTakenSignals taken(
                watch, [](int) {},
                [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
            ::kill(::getpid(), SIGTERM);
            // Busy with something that ignores the request.
            std::this_thread::sleep_for(10s);
            std::fputs("slept on", stderr);
        },
        ::testing::ExitedWithCode(0), "Not ended 0\\.3 s after SIGTERM: ended at once");
}

TEST_F(SignalWatchTest, AReloadAloneStartsNoBound) {
    EXPECT_EXIT(
        {
            CSignalWatch watch(100ms);
            CTakenSignals taken(watch, [](int) {}, {});
            ::kill(::getpid(), SIGHUP);
            std::this_thread::sleep_for(500ms);
            std::fputs("still running", stderr);
            std::fflush(stderr);
            ::_exit(3);
        },
        ::testing::ExitedWithCode(3), "still running");
}

TEST_F(SignalWatchTest, SignalsActAsWithoutAWatchOnceItIsGoneOrThereIsNoExitPath) {
    EXPECT_EXIT(
        {
            { CSignalWatch watch; }
            ::kill(::getpid(), SIGTERM);
            std::this_thread::sleep_for(5s);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    // One that came before the program said it has no exit path acts then.
    EXPECT_EXIT(
        {
            CSignalWatch watch(10s);
            ::kill(::getpid(), SIGINT);
            std::this_thread::sleep_for(100ms);
            watch.EndAsTheSignalSays();
            std::this_thread::sleep_for(5s);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST_F(SignalWatchTest, ASecondWatchInTheProcessIsRefused) {
    EXPECT_DEATH(
        {
            CSignalWatch first;
            CSignalWatch second;
        },
        "one signal watch per process");
}
}  // namespace
