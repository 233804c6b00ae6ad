#pragma once
// Puts command ids onto Qt: one QAction per id (status prompt and tooltip from the string table),
// menus built from a MenuItem list, status panes filled by update rules. Every trigger goes
// through the router, so a command its rule disables never runs, whatever issued it.
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/CommandRouter.h"
#include "framework/MenuTemplate.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class QWidget;

class CCommandBinder : public QObject {
    Q_OBJECT
public:
    using PromptSource = std::function<std::string(int id)>;

    CCommandBinder(const CCommandRouter& router, PromptSource prompts, QWidget* window);
    ~CCommandBinder() override;

    // The action of id, made on first use and owned by the window.
    QAction* Action(int id);
    // Fills the bar (or a menu) from the list; each menu runs the rules of its entries when it
    // opens.
    void BuildMenuBar(QMenuBar* bar, const std::vector<MenuItem>& items);
    void BuildMenu(QMenu* menu, const std::vector<MenuItem>& items);
    // Shortcuts that no menu entry shows; they act while the window is active.
    void AddAccelerators(const std::vector<Accelerator>& keys);
    // A status-bar pane whose text and enabled state come from the rule of id.
    void AddStatusPane(int id, QLabel* pane);

    void UpdateMenu(QMenu* menu);
    // Runs the rules of every action and pane: what the interface does when it falls idle.
    void UpdateIdle();
    // From now on, run UpdateIdle whenever the event loop is about to wait (at most once per
    // kIdleGap, and once at its end), and at least every pulse (so the clock pane moves while
    // nothing else happens).
    void StartIdleUpdates(int pulseMilliseconds = 250);

    static constexpr std::chrono::milliseconds kIdleGap{100};

private:
    void UpdateWhenIdle();
    QAction* MakeAction(int id);
    void Apply(QAction* action, const CCmdUI& ui) const;

    const CCommandRouter& m_router;
    PromptSource m_prompts;
    QWidget* m_pWindow;
    std::map<int, QAction*> m_actions;
    std::vector<std::pair<int, QPointer<QLabel>>> m_panes;
    QTimer* m_pPulse = nullptr;
    QTimer* m_pCatchUp = nullptr;
    std::chrono::steady_clock::time_point m_lastIdle{};
    bool m_bInIdle = false;
};
