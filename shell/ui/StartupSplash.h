#pragma once
// The splash window: the program's picture, without caption or border, for a set time while the
// main window is being made. At most one exists; the command line can switch it off.
#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

class CStartupSplash : public QWidget {
    Q_OBJECT
public:
    // Called once at start-up with the command line's choice.
    static void EnableSplash(bool enable);
    static bool IsEnabled();
    // Nothing when splash screens are off, one is showing, or the picture cannot be loaded.
    static void ShowSplash(int bitmapId, int milliseconds, QWidget* parent);
    // The splash showing now, or null.
    static CStartupSplash* Current();

    void HideSplash();
    ~CStartupSplash() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CStartupSplash(const QPixmap& picture, int milliseconds, QWidget* parent);

    QPixmap m_picture;
    QBasicTimer m_timer;
    QWidget* m_pOwner;
};
