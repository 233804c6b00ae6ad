#pragma once
// The main window's three toolbars (large pictures, small pictures, small pictures with labels),
// of which one is shown at a time, and the operations that switch between them and set their
// look.
#include <QColor>
#include <QPoint>

class CCommandBinder;
class COptions;
class CToolBarEx;
class QMainWindow;

class CMainToolbars {
public:
    // Creates the three bars docked at the top of the window; only the large one is visible.
    // False when a bar cannot be loaded.
    bool Create(QMainWindow& window, CCommandBinder& binder);

    // The button style and look of the options: 0 large, 1 small, 2 text buttons (another
    // value leaves the bars as they are); toolbar style 0 gives raised buttons.
    void ApplyOptions(const COptions& options);

    // The first visible bar, large, text, small; the last one found when none is visible.
    CToolBarEx* FindShownToolbar();
    void ShowLargeButtonBar();
    void ShowSmallButtonBar();
    void ShowTextButtonBar();
    // Changes the look of the shown bar only.
    void SetToolbarFlat(bool flat);
    // View > Toolbar: shows the shown bar if hidden, hides it if visible.
    void ToggleToolbar();
    // The check mark of View > Toolbar.
    bool IsToolbarShown();

    // The label under the mouse on the flat text-button bar is blue; cursor in text-bar
    // coordinates.
    void AnswerItemPrePaint(int id, QPoint cursorInTextBar, QColor& textColor) const;

    CToolBarEx* m_wndLargeBar = nullptr;
    CToolBarEx* m_wndTextBar = nullptr;
    CToolBarEx* m_wndSmallBar = nullptr;
    CToolBarEx* m_pShownBar = nullptr;

private:
    void ShowBar(CToolBarEx* target);
};
