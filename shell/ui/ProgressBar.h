#pragma once
// A progress bar in the message pane of the main window's status bar, right of a text, for as
// long as the object lives; afterwards the pane shows the idle prompt again.
#include <QPointer>
#include <QProgressBar>
#include <QRect>
#include <QString>

class QLabel;
class QStatusBar;

class CProgressBar : public QProgressBar {
    Q_OBJECT
public:
    // The bar takes widthPercent of the pane's width right of the text and counts 0 to upper;
    // smooth fills continuously instead of in blocks. Without a status bar nothing is made.
    static CProgressBar* StartInStatusBar(QStatusBar* statusBar, QLabel* messagePane,
                                          const QString& text, int widthPercent, int upper,
                                          bool smooth);
    ~CProgressBar() override;

    void SetStepRange(int lower, int upper, int step);
    void SetStepSize(int step);
    // One step on, painted at once.
    void Advance();
    // Moves the bar to its place in the pane, after the text.
    void PlaceInPane();
    // Hides the bar and shows the idle prompt in the pane.
    void RestoreIdleText();

    bool m_bCreated = false;
    int m_nWidthPercent = 0;
    QString m_strText;
    QRect m_rcPlaced;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CProgressBar(QStatusBar* statusBar, QLabel* messagePane);

    QPointer<QStatusBar> m_pStatusBar;
    QPointer<QLabel> m_pMessagePane;
    int m_nStep = 1;
};

// The text with a bar that fills from empty to full in 500 steps, then the idle prompt. Runs to
// its end without letting other events in.
void RunProgressAnimation(QStatusBar* statusBar, QLabel* messagePane, const QString& text);
