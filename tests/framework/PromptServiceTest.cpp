/*
 * Checks a service that shows message boxes for any thread: a worker's request is carried to the
 * user-interface thread while the worker waits for the answer. The fixture replaces the box with a
 * presenter function, and CWorkerAsk makes one request from its own thread. The test thread is the
 * user-interface thread, so it must run events with SpinUntil until a worker is done, or call
 * Shutdown, before it joins. The shutdown tests check that waiting and later callers get a fixed
 * answer. The last two tests use real QMessageBox objects.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "framework/ui/PromptService.h"
#include "tests/support/EventLoop.h"

namespace {

// One Show on a thread of its own, like the send thread's error boxes.
class CWorkerAsk {
public:
    // The thread starts inside the initializer list. It copies the request but keeps a reference
    // to the prompt, which must exist until Show returns.
    CWorkerAsk(IPrompt& prompt, PromptRequest request)
        : m_thread([this, &prompt, request] {
              m_result = prompt.Show(request);
              // Set after the result, so whoever sees the atomic flag as true can also rely on
              // m_result.
              m_bDone = true;
          }) {}
    // Destroying a std::thread that is still joinable ends the program, so the destructor waits
    // first.
    ~CWorkerAsk() { Join(); }

    bool Done() const { return m_bDone; }
    // Blocks the caller. On the user-interface thread, call it only once Done() is true or after
    // Shutdown; otherwise the box it waits for could never be shown.
    MsgResult Result() {
        Join();
        return m_result;
    }
    void Join() {
        // A thread can be joined only once; the check makes repeated calls from Result(), TearDown
        // and the destructor harmless.
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    std::atomic<bool> m_bDone{false};
    MsgResult m_result = MsgResult::Ok;
    // Declared last so that m_bDone and m_result are initialized before the thread can touch them.
    std::thread m_thread;
};

PromptRequest Request(std::string text, MsgButtons buttons = MsgButtons::Ok,
                      std::string caption = {}) {
    return PromptRequest{std::move(text), buttons, MsgIcon::None, std::move(caption)};
}

class PromptServiceTest : public ::testing::Test {
protected:
    void Make(CPromptService::Presenter presenter) {
        service = std::make_unique<CPromptService>("Tessivo", std::move(presenter));
    }
    CWorkerAsk& AskFromWorker(PromptRequest request) {
        // The vector holds pointers, so the returned reference stays valid when more workers are
        // added.
        workers.push_back(std::make_unique<CWorkerAsk>(*service, std::move(request)));
        return *workers.back();
    }
    // A failed test must not leave a worker waiting on a box forever.
    void TearDown() override {
        if (service) {
            // Must come before the joins: it releases workers that still wait, while this thread
            // runs no events. The pointer is null in the test that destroys the service.
            service->Shutdown();
        }
        for (auto& worker : workers) {
            worker->Join();
        }
    }

    // Declared before the workers, so they are destroyed, and thereby joined, while the service
    // still exists.
    std::unique_ptr<CPromptService> service;
    std::vector<std::unique_ptr<CWorkerAsk>> workers;
};

TEST_F(PromptServiceTest, WorkerBoxIsShownByTheUiThreadWithoutParent) {
    struct Seen {
        QThread* thread = nullptr;
        QWidget* parent = nullptr;
        std::string caption;
    };
    std::vector<Seen> seen;
    Make([&](const PromptRequest& request, QWidget* parent) {
        seen.push_back({QThread::currentThread(), parent, request.caption});
        return request.text == "Stop?" ? MsgResult::Yes : MsgResult::Cancel;
    });
    QWidget mainWindow;
    service->SetParentWindow(&mainWindow);

    CWorkerAsk& own = AskFromWorker(Request("Stop?", MsgButtons::YesNo, "TESSIVO"));
    ASSERT_TRUE(SpinUntil([&] { return own.Done(); }));
    CWorkerAsk& untitled = AskFromWorker(Request("Retry?", MsgButtons::OkCancel));
    ASSERT_TRUE(SpinUntil([&] { return untitled.Done(); }));
    // Called on the user-interface thread, so the presenter runs right away and no spinning is
    // needed.
    const MsgResult onUiThread = service->Message("Here", MsgButtons::OkCancel);

    EXPECT_EQ(own.Result(), MsgResult::Yes);
    EXPECT_EQ(untitled.Result(), MsgResult::Cancel);
    EXPECT_EQ(onUiThread, MsgResult::Cancel);
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.thread, qApp->thread());
    }
    EXPECT_EQ(seen[0].caption, "TESSIVO");
    EXPECT_EQ(seen[0].parent, nullptr);
    // An empty caption is replaced by the name given to the service, while "TESSIVO" above was
    // kept as sent.
    EXPECT_EQ(seen[1].caption, "Tessivo");
    EXPECT_EQ(seen[1].parent, nullptr);
    // Only the box asked for on the user-interface thread gets the main window as its parent.
    EXPECT_EQ(seen[2].parent, &mainWindow);
}

TEST_F(PromptServiceTest, UiThreadKeepsRunningWhileAWorkerBoxIsOpen) {
    int ticks = 0;
    // Starts at -1 so that the check fails if the presenter never ran.
    int ticksWhileOpen = -1;
    bool workerWaited = false;
    CWorkerAsk* worker = nullptr;
    Make([&](const PromptRequest&, QWidget*) {
        const int before = ticks;
        // The user answers after a while; meanwhile the main window goes on.
        bool answered = false;
        QTimer::singleShot(30, [&] { answered = true; });
        // Runs a nested event loop, as a modal box does, and the clock ticks inside it. At 5 ms a
        // tick, 30 ms leave room for about six, but one is enough on a slow machine.
        SpinUntil([&] { return answered; });
        ticksWhileOpen = ticks - before;
        workerWaited = !worker->Done();
        return MsgResult::No;
    });
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(5);

    // The presenter reads worker, but it can't run before this thread spins on the next line, so
    // the pointer is set by then.
    worker = &AskFromWorker(Request("Hang up?", MsgButtons::YesNo));
    ASSERT_TRUE(SpinUntil([&] { return worker->Done(); }));
    EXPECT_EQ(worker->Result(), MsgResult::No);
    EXPECT_GE(ticksWhileOpen, 1);
    EXPECT_TRUE(workerWaited);
}

TEST_F(PromptServiceTest, SeveralWorkersAtOnceEachGetTheirOwnAnswer) {
    constexpr int kWorkers = 4;
    int open = 0;
    int mostOpen = 0;
    bool allOpen = false;
    Make([&](const PromptRequest& request, QWidget*) {
        // The presenter calls nest on one thread: the loop of the first box delivers the second,
        // and so on. The plain counters therefore need no lock.
        mostOpen = std::max(mostOpen, ++open);
        allOpen = allOpen || open == kWorkers;
        // Every box stays open until all are up: a box must not hold back the others.
        SpinUntil([&] { return allOpen; });
        --open;
        // The last digit selects the answer: "Box 2" gives 2, which is even, so Yes; "Box 3" gives
        // No. This works for single digits only, so kWorkers must not exceed 10.
        return (request.text.back() - '0') % 2 == 0 ? MsgResult::Yes : MsgResult::No;
    });
    for (int i = 0; i < kWorkers; ++i) {
        AskFromWorker(Request("Box " + std::to_string(i), MsgButtons::YesNo));
    }
    ASSERT_TRUE(SpinUntil([&] {
        return std::all_of(workers.begin(), workers.end(), [](auto& w) { return w->Done(); });
    }));
    EXPECT_EQ(mostOpen, kWorkers);
    for (int i = 0; i < kWorkers; ++i) {
        EXPECT_EQ(workers[i]->Result(), i % 2 == 0 ? MsgResult::Yes : MsgResult::No) << i;
    }
}

TEST_F(PromptServiceTest, ShutdownAnswersAWaitingWorkerWithTheSafeButton) {
    struct Case {
        MsgButtons buttons;
        MsgResult safe;
        MsgResult user;  // what the user presses after exit began: too late to count
    };
    const Case cases[] = {
        {MsgButtons::Ok, MsgResult::Ok, MsgResult::Ok},
        {MsgButtons::OkCancel, MsgResult::Cancel, MsgResult::Ok},
        {MsgButtons::YesNo, MsgResult::No, MsgResult::Yes},
    };
    for (const Case& c : cases) {
        CWorkerAsk* worker = nullptr;
        int shown = 0;
        Make([&](const PromptRequest&, QWidget*) {
            ++shown;
            // The timer fires in the nested loop below, so the shutdown comes while the box is
            // still open.
            QTimer::singleShot(0, [&] { service->Shutdown(); });
            // Returns only once the shutdown has released the worker, so the user's answer arrives
            // after the worker already has its own.
            SpinUntil([&] { return worker->Done(); });
            return c.user;
        });
        worker = &AskFromWorker(Request("Continue?", c.buttons));
        ASSERT_TRUE(SpinUntil([&] { return worker->Done(); }));
        EXPECT_EQ(worker->Result(), c.safe);

        // Later boxes are not shown at all, from either thread.
        CWorkerAsk& late = AskFromWorker(Request("Again?", c.buttons));
        // Joining without running events works here because a service that was shut down answers
        // without the user-interface thread.
        late.Join();
        EXPECT_EQ(late.Result(), c.safe);
        EXPECT_EQ(service->Message("Here?", c.buttons), c.safe);
        // Gives a box that was queued by mistake the chance to appear before the count is checked.
        QApplication::processEvents();
        EXPECT_EQ(shown, 1);
        // Joins this round's workers before the next Make replaces the service they refer to.
        workers.clear();
    }
}

TEST_F(PromptServiceTest, ShutdownReleasesAWorkerWhileTheUiThreadIsNotRunningEvents) {
    // At exit the user-interface thread joins the send thread instead of running its loop.
    int shown = 0;
    Make([&](const PromptRequest&, QWidget*) {
        ++shown;
        return MsgResult::Yes;
    });
    CWorkerAsk& worker = AskFromWorker(Request("Dial again?", MsgButtons::YesNo));
    // The worker may or may not have asked by now; both orders must end with No.
    service->Shutdown();
    worker.Join();
    EXPECT_EQ(worker.Result(), MsgResult::No);
    QApplication::processEvents();
    EXPECT_EQ(shown, 0);
}

TEST_F(PromptServiceTest, DestroyedWhileAWorkerWaitsOnItsBox) {
    CWorkerAsk* worker = nullptr;
    Make([&](const PromptRequest&, QWidget*) {
        // Destroys the service from within its own presenter, so the code that called the
        // presenter returns to a service that no longer exists.
        QTimer::singleShot(0, [&] { service.reset(); });
        SpinUntil([&] { return worker->Done(); });
        return MsgResult::Ok;
    });
    worker = &AskFromWorker(Request("Send?", MsgButtons::OkCancel));
    ASSERT_TRUE(SpinUntil([&] { return worker->Done(); }));
    // The worker gets Cancel from the destruction, not the Ok that the presenter returns
    // afterwards.
    EXPECT_EQ(worker->Result(), MsgResult::Cancel);
    EXPECT_EQ(service, nullptr);
}

TEST(MessageBoxTest, ButtonsIconAndTextsOfTheDefaultBox) {
    struct Case {
        MsgButtons buttons;
        MsgIcon icon;
        QMessageBox::StandardButtons standard;
        // The default button, pressed by Enter.
        QMessageBox::StandardButton first;
        // The button that Escape stands for. With a lone Ok it is that same button.
        QMessageBox::StandardButton escape;
        QMessageBox::Icon shownIcon;
    };
    const Case cases[] = {
        {MsgButtons::Ok, MsgIcon::None, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::NoIcon},
        {MsgButtons::OkCancel, MsgIcon::Stop, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Critical},
        {MsgButtons::YesNo, MsgIcon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         QMessageBox::No, QMessageBox::Question},
        {MsgButtons::Ok, MsgIcon::Information, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::Information},
    };
    QWidget parent;
    for (const Case& c : cases) {
        const PromptRequest request{"Line one\nLine two", c.buttons, c.icon, "TESSIVO"};
        const auto box = BuildMessageBox(request, &parent);
        EXPECT_EQ(box->standardButtons(), c.standard);
        EXPECT_EQ(box->defaultButton(), box->button(c.first));
        EXPECT_EQ(box->escapeButton(), box->button(c.escape));
        EXPECT_EQ(box->icon(), c.shownIcon);
        EXPECT_EQ(box->text(), "Line one\nLine two");
        EXPECT_EQ(box->windowTitle(), "TESSIVO");
        EXPECT_EQ(box->parentWidget(), &parent);
    }
}

TEST(MessageBoxTest, DefaultPresenterReturnsTheButtonPressed) {
    CPromptService service("Tessivo");
    QWidget mainWindow;
    service.SetParentWindow(&mainWindow);
    QWidget* boxParent = nullptr;
    QString caption;
    // Plays the user: presses No on whichever box is up.
    QTimer user;
    // Message() blocks until the box is answered, so the click must come from a timer that fires
    // inside the box's own event loop. Before the box is up there is no active modal widget, the
    // cast gives null and the tick does nothing.
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Parent and title are copied before the click, which ends the box.
            boxParent = box->parentWidget();
            caption = box->windowTitle();
            box->button(QMessageBox::No)->click();
        }
    });
    user.start(5);
    EXPECT_EQ(service.Message("Delete it?", MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    EXPECT_EQ(boxParent, &mainWindow);
    EXPECT_EQ(caption, "Tessivo");
}

}  // namespace
