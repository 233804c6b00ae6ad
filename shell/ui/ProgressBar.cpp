/*
 * Lays a progress bar over the status bar's message pane, with a text to its left.
 * StartInStatusBar builds the bar, gives it range, text and width share, and watches both widgets
 * so that a move or resize runs PlaceInPane again. Advance then raises the value and paints at
 * once, and the destructor puts the idle prompt back. RunProgressAnimation goes through that whole
 * cycle in one blocking call.
 */
#include "shell/ui/ProgressBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <memory>

#include "framework/ui/DialogBinding.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"

CProgressBar::CProgressBar(QStatusBar* statusBar, QLabel* messagePane)
    : QProgressBar(statusBar), m_pStatusBar(statusBar), m_pMessagePane(messagePane) {}

CProgressBar* CProgressBar::StartInStatusBar(QStatusBar* statusBar, QLabel* messagePane,
                                             const QString& text, int widthPercent, int upper,
                                             bool smooth) {
    if (statusBar == nullptr || messagePane == nullptr) {
        return nullptr;
    }
    auto* bar = new CProgressBar(statusBar, messagePane);
    bar->setObjectName(ControlName(1));
    bar->setTextVisible(false);
    // Not smooth: the bar fills in blocks.
    if (!smooth) {
        bar->setStyleSheet(
            "QProgressBar { border: 1px solid palette(mid); background: palette(base); }"
            "QProgressBar::chunk { background: palette(highlight); width: 6px; margin: 1px; }");
    }
    // The empty rectangle keeps the bar from appearing at a default place. It has to be shown
    // before PlaceInPane, which writes the text only while the bar is visible.
    bar->setGeometry(QRect());
    bar->show();
    // SetStepRange and SetStepSize do nothing until this is set.
    bar->m_bCreated = true;
    bar->SetStepRange(0, upper, 1);
    bar->SetStepSize(1);
    bar->m_strText = text;
    bar->m_nWidthPercent = widthPercent;
    // The pane moves and resizes with the window: so does the bar.
    statusBar->installEventFilter(bar);
    messagePane->installEventFilter(bar);
    bar->PlaceInPane();
    return bar;
}

CProgressBar::~CProgressBar() {
    RestoreIdleText();
}

void CProgressBar::SetStepRange(int lower, int upper, int step) {
    if (m_bCreated) {
        setRange(lower, upper);
        m_nStep = step;
        // setRange can leave the value below the minimum, so it is set to lower for the steps to
        // count from there.
        setValue(lower);
    }
}

void CProgressBar::SetStepSize(int step) {
    if (m_bCreated) {
        show();
        m_nStep = step;
    }
}

void CProgressBar::Advance() {
    if (!m_bCreated) {
        return;
    }
    show();
    // setValue ignores a value beyond the maximum, so the sum is capped: 0 to 10 in steps of 4
    // gives 4, 8, 10 instead of stopping at 8.
    setValue(std::min(maximum(), value() + m_nStep));
    repaint();
}

void CProgressBar::PlaceInPane() {
    if (m_pStatusBar == nullptr || m_pMessagePane == nullptr) {
        return;
    }
    if (isVisible()) {
        m_pMessagePane->setText(m_strText);
        m_pMessagePane->repaint();
    }
    const QFontMetrics metrics(m_pStatusBar->font());
    const int textWidth = metrics.horizontalAdvance(m_strText);
    const int spaceWidth = metrics.horizontalAdvance(' ');
    // Right and bottom edges are exclusive here, as the pane's own rectangle has them.
    const QRect pane = m_pMessagePane->geometry();
    const int paneRight = pane.x() + pane.width();
    const int left = textWidth + 4 * spaceWidth;
    // With paneRight 600, left 96 and 30 percent, the width is 504 * 30 / 100 = 151 and right is
    // 247. If the text reaches past the pane, max makes the width zero instead of negative.
    const int right = std::max(left, left + (paneRight - left) * m_nWidthPercent / 100);
    const int d = pane.height() / 10;
    const QRect placed(left, pane.y() + d, right - left, pane.height() - 2 * d);
    if (placed != m_rcPlaced) {
        setGeometry(placed);
        repaint();
    }
    m_rcPlaced = placed;
}

void CProgressBar::RestoreIdleText() {
    hide();
    // Null when the pane was destroyed before the bar, as can happen while the status bar deletes
    // its children.
    if (m_pMessagePane != nullptr) {
        m_pMessagePane->setText(QString::fromStdString(LoadString(ids::AFX_IDS_IDLEMESSAGE)));
    }
}

bool CProgressBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        PlaceInPane();
    }
    return QProgressBar::eventFilter(watched, event);
}

void RunProgressAnimation(QStatusBar* statusBar, QLabel* messagePane, const QString& text) {
    constexpr int kSteps = 500;
    std::unique_ptr<CProgressBar> bar(
        CProgressBar::StartInStatusBar(statusBar, messagePane, text, 30, kSteps, false));
    if (!bar) {
        return;
    }
    for (int i = 0; i < kSteps; ++i) {
        bar->Advance();
    }
}
