/*
 * Connects command ids to Qt actions, menus and status panes. Triggers go to the router's Execute,
 * while the states shown come from its Query. A menu refreshes its entries as it opens; the idle
 * pass refreshes the window's actions and the panes. That pass is driven by the event dispatcher,
 * a catch-up timer and a steady pulse, which share the time of the last run.
 */
#include "framework/ui/CommandBinder.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

namespace {
constexpr const char* kCommandId = "commandId";

// "Single &Frame\tCtrl+F" → text "Single &Frame", shortcut Ctrl+F.
std::pair<QString, QKeySequence> SplitEntry(const std::string& entry) {
    const QString text = QString::fromStdString(entry);
    const qsizetype tab = text.indexOf('\t');
    if (tab < 0) {
        return {text, QKeySequence()};
    }
    return {text.left(tab), QKeySequence(text.mid(tab + 1))};
}
}  // namespace

CCommandBinder::CCommandBinder(const CCommandRouter& router, PromptSource prompts, QWidget* window)
    : QObject(window), m_router(router), m_prompts(std::move(prompts)), m_pWindow(window) {}

// Cuts the dispatcher's direct connection while the members are still whole, so no idle call can
// reach a binder that is partly destroyed.
CCommandBinder::~CCommandBinder() {
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        disconnect(dispatcher, nullptr, this, nullptr);
    }
}

QAction* CCommandBinder::MakeAction(int id) {
    auto* action = new QAction(m_pWindow);
    // The id travels with the action as a property. The update passes recognise command actions by
    // it and pass over separators, submenus and foreign actions, which lack it.
    action->setProperty(kCommandId, id);
    const QString prompt = QString::fromStdString(m_prompts ? m_prompts(id) : std::string());
    // A prompt holds the status tip, then a newline and the tooltip: "Open a file\nOpen" gives the
    // tip "Open a file" and the tooltip "Open". Without a newline the whole prompt is the status
    // tip.
    const qsizetype split = prompt.indexOf('\n');
    action->setStatusTip(split < 0 ? prompt : prompt.left(split));
    if (split >= 0) {
        action->setToolTip(prompt.mid(split + 1));
    }
    // The binder is the connection's context, so an action that outlives it, being owned by the
    // window, no longer calls into it.
    connect(action, &QAction::triggered, this, [this, id] { m_router.Execute(id); });
    return action;
}

QAction* CCommandBinder::Action(int id) {
    auto [it, inserted] = m_actions.try_emplace(id, nullptr);
    if (inserted) {
        it->second = MakeAction(id);
    }
    return it->second;
}

void CCommandBinder::BuildMenuBar(QMenuBar* bar, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.IsPopup()) {
            QMenu* menu = bar->addMenu(QString::fromStdString(item.text));
            BuildMenu(menu, item.children);
        } else if (!item.IsSeparator()) {
            bar->addAction(Action(item.id));
        }
    }
}

void CCommandBinder::BuildMenu(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            BuildMenu(menu->addMenu(QString::fromStdString(item.text)), item.children);
        } else {
            QAction* action = Action(item.id);
            auto [text, keys] = SplitEntry(item.text);
            // An id in two places with two texts (Video Format... and Customize...) gets a
            // second action for the second place, routed to the same command.
            if (!action->text().isEmpty() && action->text() != text) {
                // This extra action is not entered in m_actions, so Action(id) still returns the
                // first one. As a child of the window it is still found by UpdateIdle.
                action = MakeAction(item.id);
            }
            action->setText(text);
            if (!keys.isEmpty()) {
                action->setShortcut(keys);
                // Adding the action to the window as well lets its shortcut work without the menu
                // being open.
                m_pWindow->addAction(action);
            }
            menu->addAction(action);
        }
    }
    // aboutToShow comes before the menu appears, so its entries are up to date when first seen.
    // Submenus get their own connection through the recursive call.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

void CCommandBinder::AddAccelerators(const std::vector<Accelerator>& keys) {
    for (const Accelerator& key : keys) {
        QAction* action = Action(key.id);
        action->setShortcut(QKeySequence(QString::fromStdString(key.keys)));
        m_pWindow->addAction(action);
    }
}

void CCommandBinder::AddStatusPane(int id, QLabel* pane) {
    m_panes.emplace_back(id, pane);
}

void CCommandBinder::Apply(QAction* action, const CCmdUI& ui) const {
    if (action->isEnabled() != ui.m_bEnabled) {
        action->setEnabled(ui.m_bEnabled);
    }
    // An action becomes checkable the first time its rule reports a check, and stays so; a later 0
    // only unchecks it. This must come before setChecked, which has no effect on an action that is
    // not checkable.
    if (ui.m_nCheck != 0 && !action->isCheckable()) {
        action->setCheckable(true);
    }
    if (action->isCheckable() && action->isChecked() != (ui.m_nCheck != 0)) {
        action->setChecked(ui.m_nCheck != 0);
    }
    if (ui.m_strText) {
        const QString text = QString::fromStdString(*ui.m_strText);
        if (action->text() != text) {
            action->setText(text);
        }
    }
}

void CCommandBinder::UpdateMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        const QVariant id = action->property(kCommandId);
        if (id.isValid()) {
            Apply(action, m_router.Query(id.toInt()));
        }
    }
}

void CCommandBinder::UpdateIdle() {
    // A rule or setter that lets events run could lead back here; the nested call returns without
    // doing anything.
    if (m_bInIdle) {
        return;
    }
    m_bInIdle = true;
    // Taken at the start of the run, so kIdleGap is measured from start to start.
    m_lastIdle = std::chrono::steady_clock::now();
    if (m_pCatchUp != nullptr) {
        m_pCatchUp->stop();  // this run is the one it would have made
    }
    for (QAction* action : m_pWindow->findChildren<QAction*>()) {
        const QVariant id = action->property(kCommandId);
        if (id.isValid()) {
            const CCmdUI ui = m_router.Query(id.toInt());
            // Menu texts are the menu's own; only panes take their text from a rule.
            CCmdUI state = ui;
            state.m_strText.reset();
            Apply(action, state);
        }
    }
    for (auto& [id, pane] : m_panes) {
        // The QPointer turns null once its label is destroyed, so a pane may go before the binder.
        if (pane == nullptr) {
            continue;
        }
        const CCmdUI ui = m_router.Query(id);
        if (pane->isEnabled() != ui.m_bEnabled) {
            pane->setEnabled(ui.m_bEnabled);
        }
        if (ui.m_strText) {
            const QString text = QString::fromStdString(*ui.m_strText);
            // Setting only what differs keeps an idle pass without changes from asking for
            // repaints.
            if (pane->text() != text) {
                pane->setText(text);
            }
        }
    }
    m_bInIdle = false;
}

void CCommandBinder::UpdateWhenIdle() {
    // A window busy with its own events (live video falls idle after every frame) would run
    // every rule tens of times a second: at most once per gap, and once more when it ends.
    const auto since = std::chrono::steady_clock::now() - m_lastIdle;
    if (since >= kIdleGap) {
        UpdateIdle();
    } else if (!m_pCatchUp->isActive()) {
        // Waits for the rest of the gap: 30 ms after the last run the timer gets 70 ms. Further
        // idle signals leave a waiting timer alone, so a steady stream of events cannot keep
        // pushing the update back.
        m_pCatchUp->start(std::chrono::ceil<std::chrono::milliseconds>(kIdleGap - since).count());
    }
}

void CCommandBinder::StartIdleUpdates(int pulseMilliseconds) {
    // Made before the dispatcher is connected, because UpdateWhenIdle uses this timer without a
    // null check.
    if (m_pCatchUp == nullptr) {
        m_pCatchUp = new QTimer(this);
        m_pCatchUp->setSingleShot(true);
        connect(m_pCatchUp, &QTimer::timeout, this, &CCommandBinder::UpdateIdle);
    }
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &CCommandBinder::UpdateWhenIdle, Qt::DirectConnection);
    }
    if (m_pPulse == nullptr) {
        m_pPulse = new QTimer(this);
        connect(m_pPulse, &QTimer::timeout, this, &CCommandBinder::UpdateIdle);
    }
    m_pPulse->start(pulseMilliseconds);
}
