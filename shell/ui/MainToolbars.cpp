/*
 * Runs three toolbars that carry the same buttons and differ in size and labels, showing one and
 * hiding the one before it. m_pShownBar remembers the bar in use even while it is hidden, so that
 * it can be brought back. Switching, toggling and changing the look all go through
 * FindShownToolbar, which refreshes that pointer first. Create has to succeed before a style is
 * applied, since ShowBar uses its target without a null check.
 */
#include "shell/ui/MainToolbars.h"

#include <QCursor>
#include <QMainWindow>

#include "resources/ResourceIds.h"
#include "resources/ToolbarResource.h"
#include "shell/Options.h"
#include "shell/ui/ToolBarEx.h"

namespace {
constexpr const char* kTitle = "Tessivo Toolbar";

// Tests isHidden rather than isVisible, because a bar can be set to show while the window around
// it is not yet on screen.
bool IsShown(const CToolBarEx* bar) {
    return bar != nullptr && !bar->isHidden();
}
}  // namespace

bool CMainToolbars::Create(QMainWindow& window, CCommandBinder& binder) {
    m_wndLargeBar = new CToolBarEx(kTitle, ids::IDW_LARGE_BAR, &window);
    m_wndTextBar = new CToolBarEx(kTitle, ids::IDW_TEXT_BAR, &window);
    m_wndSmallBar = new CToolBarEx(kTitle, ids::IDW_SMALL_BAR, &window);
    // The saved layout finds the bars by these names.
    m_wndLargeBar->setObjectName("LargeBar");
    m_wndTextBar->setObjectName("TextBar");
    m_wndSmallBar->setObjectName("SmallBar");
    // The first bar that fails ends the chain, and the method leaves before docking any bar or
    // setting m_pShownBar.
    if (!m_wndLargeBar->LoadToolBar(binder, ToolbarButtons(), 32) ||
        !m_wndTextBar->LoadToolBar(binder, ToolbarButtons(), 16) ||
        !m_wndSmallBar->LoadToolBar(binder, ToolbarButtons(), 16)) {
        return false;
    }
    m_wndTextBar->SetButtonSize(QSize(56, 40));
    m_wndTextBar->SetBitmapSize(QSize(16, 16));
    // An id of 0 in the button list has no label and is passed over.
    for (int id : ToolbarButtons()) {
        if (id != 0) {
            m_wndTextBar->SetButtonText(id, QString::fromStdString(ToolbarLabel(id)));
        }
    }
    for (CToolBarEx* bar : {m_wndLargeBar, m_wndTextBar, m_wndSmallBar}) {
        bar->setAllowedAreas(Qt::TopToolBarArea);
        window.addToolBar(Qt::TopToolBarArea, bar);
        // The handler keeps this object's address, so the object must outlive the painting of the
        // bars. Whichever bar is painting, the mouse position is converted to text-bar
        // coordinates, as AnswerItemPrePaint expects.
        bar->SetCustomDraw([this](CToolBarEx&, CToolBarEx::ItemDraw& item) {
            AnswerItemPrePaint(item.id, m_wndTextBar->mapFromGlobal(QCursor::pos()),
                               item.textColor);
        });
    }
    m_wndTextBar->hide();
    m_wndSmallBar->hide();
    m_pShownBar = m_wndLargeBar;
    return true;
}

// The bar is switched first because SetToolbarFlat acts on the shown bar: with button style 2 and
// toolbar style 0 the text bar appears and then gets raised buttons. Other toolbar styles leave
// the look as it is.
void CMainToolbars::ApplyOptions(const COptions& options) {
    switch (options.GetButtonStyle()) {
        case 0:
            ShowLargeButtonBar();
            break;
        case 1:
            ShowSmallButtonBar();
            break;
        case 2:
            ShowTextButtonBar();
            break;
        default:
            break;
    }
    if (options.GetToolbarStyle() == 0) {
        SetToolbarFlat(false);
    }
}

CToolBarEx* CMainToolbars::FindShownToolbar() {
    for (CToolBarEx* bar : {m_wndLargeBar, m_wndTextBar, m_wndSmallBar}) {
        if (IsShown(bar)) {
            m_pShownBar = bar;
            break;
        }
    }
    return m_pShownBar;
}

// The old bar has to be looked up before the target is shown. Going from small to large, a later
// search would meet the large bar first and the small one would never be hidden. If the bar in use
// was hidden by the user, the target still appears.
void CMainToolbars::ShowBar(CToolBarEx* target) {
    CToolBarEx* found = FindShownToolbar();
    if (IsShown(target)) {
        return;
    }
    target->show();
    if (found != nullptr && found != target) {
        found->hide();
    }
    // The bar just shown is the one View > Toolbar and the look act on from now on.
    m_pShownBar = target;
}

void CMainToolbars::ShowLargeButtonBar() {
    ShowBar(m_wndLargeBar);
}
void CMainToolbars::ShowSmallButtonBar() {
    ShowBar(m_wndSmallBar);
}
void CMainToolbars::ShowTextButtonBar() {
    ShowBar(m_wndTextBar);
}

// The hidden bars keep their own look, so a bar switched to later does not take over this setting.
void CMainToolbars::SetToolbarFlat(bool flat) {
    CToolBarEx* bar = FindShownToolbar();
    if (bar != nullptr) {
        bar->SetFlat(flat);
    }
}

void CMainToolbars::ToggleToolbar() {
    CToolBarEx* bar = FindShownToolbar();
    if (bar == nullptr) {
        return;
    }
    // isHidden is the opposite of the present state, so passing it to setVisible flips the bar.
    bar->setVisible(bar->isHidden());
    bar->update();
}

bool CMainToolbars::IsToolbarShown() {
    return IsShown(FindShownToolbar());
}

void CMainToolbars::AnswerItemPrePaint(int id, QPoint cursorInTextBar, QColor& textColor) const {
    if (m_wndTextBar == nullptr || !m_wndTextBar->IsFlat()) {
        return;
    }
    const CToolBarButton* button = m_wndTextBar->Button(id);
    // The colour passed in stays untouched unless the mouse is within this button's rectangle on
    // the text bar.
    if (button != nullptr && button->geometry().contains(cursorInTextBar)) {
        textColor = QColor(0, 0, 255);
    }
}
