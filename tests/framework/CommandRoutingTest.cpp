#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/CommandRouter.h"

namespace {

// A target whose handlers a test registers from outside, and which records what ran on it.
class CTestTarget : public CCmdTarget {
public:
    explicit CTestTarget(std::string name, std::vector<std::string>* log = nullptr)
        : m_strName(std::move(name)), m_pLog(log) {}

    using CCmdTarget::OnCommand;
    using CCmdTarget::OnCommandRange;
    using CCmdTarget::OnUpdate;
    using CCmdTarget::OnUpdateRange;

    void Handle(int id) {
        OnCommand(id, [this] { m_pLog->push_back(m_strName); });
    }
    void Rule(int id, bool enable) {
        OnUpdate(id, [enable](CCmdUI& ui) { ui.Enable(enable); });
    }

private:
    std::string m_strName;
    std::vector<std::string>* m_pLog;
};

constexpr int kCmd = 32851;

// The chain of an active still image: view, child frame, main frame, application.
class CommandRoutingTest : public ::testing::Test {
protected:
    std::vector<std::string> ran;
    CTestTarget view{"view", &ran};
    CTestTarget frame{"frame", &ran};
    CTestTarget mainFrame{"main", &ran};
    CTestTarget app{"app", &ran};
    std::vector<CCmdTarget*> chain{&view, &frame, &mainFrame, &app};
    CCommandRouter router{[this] { return chain; }};
};

TEST_F(CommandRoutingTest, FirstHandlerInChainOrderRunsAndNoOther) {
    struct Case {
        std::vector<int> handlers;  // chain positions with a handler for kCmd
        std::string winner;
    };
    const std::vector<Case> cases = {
        {{0, 1, 2, 3}, "view"},
        {{1, 3}, "frame"},
        {{2, 3}, "main"},
        {{3}, "app"},
    };
    for (const Case& c : cases) {
        ran.clear();
        CTestTarget targets[] = {CTestTarget("view", &ran), CTestTarget("frame", &ran),
                                 CTestTarget("main", &ran), CTestTarget("app", &ran)};
        for (int position : c.handlers) {
            targets[position].Handle(kCmd);
        }
        chain = {&targets[0], &targets[1], &targets[2], &targets[3]};
        EXPECT_TRUE(router.Execute(kCmd)) << c.winner;
        EXPECT_EQ(ran, std::vector<std::string>{c.winner});
    }
}

TEST_F(CommandRoutingTest, ChainIsAskedAfreshSoTheActiveWindowWins) {
    view.Handle(kCmd);
    app.Handle(kCmd);
    router.Execute(kCmd);
    // The still image closes: no active child window, the live-video side is gone too.
    chain = {nullptr, nullptr, &mainFrame, &app};
    router.Execute(kCmd);
    EXPECT_EQ(ran, (std::vector<std::string>{"view", "app"}));
}

TEST_F(CommandRoutingTest, UnhandledCommandIsDisabledAndDoesNothing) {
    EXPECT_FALSE(router.Query(kCmd).m_bEnabled);
    EXPECT_FALSE(router.Execute(kCmd));

    mainFrame.Handle(kCmd);
    EXPECT_TRUE(router.Query(kCmd).m_bEnabled);
}

TEST_F(CommandRoutingTest, FirstTargetWithARuleDecides) {
    struct Case {
        std::string what;
        std::vector<std::pair<int, bool>> rules;  // chain position, enable
        std::vector<int> handlers;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"earlier rule wins over later", {{1, false}, {3, true}}, {3}, false},
        {"earlier enabling rule wins", {{0, true}, {2, false}}, {2}, true},
        // Rules are looked for along the whole chain before handlers count.
        {"a later rule overrides an earlier handler", {{2, false}}, {0}, false},
        {"a rule enables even with no handler", {{3, true}}, {}, true},
    };
    for (const Case& c : cases) {
        CTestTarget targets[] = {CTestTarget("view", &ran), CTestTarget("frame", &ran),
                                 CTestTarget("main", &ran), CTestTarget("app", &ran)};
        for (auto [position, enable] : c.rules) {
            targets[position].Rule(kCmd, enable);
        }
        for (int position : c.handlers) {
            targets[position].Handle(kCmd);
        }
        chain = {&targets[0], &targets[1], &targets[2], &targets[3]};
        EXPECT_EQ(router.Query(kCmd).m_bEnabled, c.enabled) << c.what;
    }
}

TEST_F(CommandRoutingTest, DisabledCommandIsNeverRun) {
    view.Handle(kCmd);
    app.Handle(kCmd);
    // As while a send is running: the rule sits in the application, the handler in the view.
    app.Rule(kCmd, false);
    EXPECT_FALSE(router.Execute(kCmd));
    EXPECT_TRUE(ran.empty());

    // Its own rule disables it as well.
    CTestTarget lone("lone", &ran);
    lone.Handle(kCmd);
    lone.Rule(kCmd, false);
    chain = {&lone};
    EXPECT_FALSE(router.Execute(kCmd));
    EXPECT_TRUE(ran.empty());
}

TEST_F(CommandRoutingTest, CheckMarkAndTextReachTheCmdUI) {
    constexpr int kPane = 59142;
    view.OnUpdate(kPane, [](CCmdUI& ui) {
        ui.SetText("09:05:01 AM");
        ui.Enable();
    });
    mainFrame.OnUpdate(kCmd, [](CCmdUI& ui) { ui.SetCheck(); });

    const CCmdUI pane = router.Query(kPane);
    EXPECT_EQ(pane.m_nID, kPane);
    EXPECT_EQ(pane.m_strText, "09:05:01 AM");
    EXPECT_TRUE(pane.m_bEnabled);

    const CCmdUI checked = router.Query(kCmd);
    EXPECT_EQ(checked.m_nCheck, 1);
    EXPECT_FALSE(checked.m_strText.has_value());
    // The rule said nothing about enabling: it stays enabled though nobody handles the command.
    EXPECT_TRUE(checked.m_bEnabled);
}

TEST_F(CommandRoutingTest, RangePassesTheIdAndEndsAtItsBounds) {
    constexpr int kFirst = 32809;
    constexpr int kLast = 32816;
    int delaySet = 0;
    std::vector<int> updated;
    mainFrame.OnCommandRange(kFirst, kLast, [&](int id) { delaySet = id; });
    mainFrame.OnUpdateRange(kFirst, kLast, [&](CCmdUI& ui) {
        updated.push_back(ui.m_nID);
        ui.SetCheck(ui.m_nID == 32812 ? 1 : 0);
    });

    for (int id : {kFirst, 32812, kLast}) {
        EXPECT_TRUE(router.Execute(id)) << id;
        EXPECT_EQ(delaySet, id);
    }
    EXPECT_EQ(router.Query(32812).m_nCheck, 1);
    EXPECT_EQ(router.Query(32813).m_nCheck, 0);
    EXPECT_EQ(updated.back(), 32813);

    delaySet = 0;
    for (int id : {kFirst - 1, kLast + 1}) {
        EXPECT_FALSE(router.Query(id).m_bEnabled) << id;
        EXPECT_FALSE(router.Execute(id)) << id;
    }
    EXPECT_EQ(delaySet, 0);
}

TEST_F(CommandRoutingTest, SingleIdBeatsARangeOfTheSameTarget) {
    int rangeRan = 0;
    bool singleRan = false;
    frame.OnCommandRange(32809, 32816, [&](int id) { rangeRan = id; });
    frame.OnCommand(32810, [&] { singleRan = true; });
    router.Execute(32810);
    EXPECT_TRUE(singleRan);
    EXPECT_EQ(rangeRan, 0);
}

TEST_F(CommandRoutingTest, HandlerMayReplaceItsOwnHandlersWhileRunning) {
    // Heap-held state captured by the running handler: it would be read after being freed if
    // the handler ran from the storage it replaces.
    auto replaced = std::make_shared<std::string>(1000, 'x');
    std::string seen;
    view.OnCommand(kCmd, [&, replaced] {
        view.OnCommand(kCmd, [&] { seen += "second;"; });
        view.OnCommandRange(kCmd, kCmd + 1, [](int) {});
        seen += replaced->substr(0, 3) + ";";
    });
    replaced.reset();

    EXPECT_TRUE(router.Execute(kCmd));
    EXPECT_TRUE(router.Execute(kCmd));
    EXPECT_EQ(seen, "xxx;second;");
}

TEST_F(CommandRoutingTest, HandlerMayDestroyItsOwnTarget) {
    // A Close command destroys the window whose handler runs.
    auto doomed = std::make_unique<CTestTarget>("doomed", &ran);
    auto marker = std::make_shared<int>(7);
    int after = 0;
    doomed->OnCommand(kCmd, [&, marker] {
        doomed.reset();
        after = *marker;
    });
    marker.reset();
    chain = {doomed.get(), &app};
    EXPECT_TRUE(router.Execute(kCmd));
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(after, 7);
}

}  // namespace
