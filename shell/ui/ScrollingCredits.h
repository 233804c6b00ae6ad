#pragma once
// Credit lines that scroll up without end, one pixel a tick, drawn into a work picture of the
// whole control that each tick copies to the screen.
#include <QBasicTimer>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <string>

#include "shell/CreditsRoll.h"

class CScrollingCredits : public QWidget {
    Q_OBJECT
public:
    explicit CScrollingCredits(QWidget* parent = nullptr);

    void LoadLines(const std::string& text, char separator);
    void SelectSpeed(int index, int milliseconds = 0) { m_roll.SelectSpeed(index, milliseconds); }
    // Entry 0 is the background, 1 the heading colour, 2 the text colour.
    void SetColourEntry(int index, QColor value);
    void BeginRolling();
    bool IsRolling() const { return m_timer.isActive(); }
    int Interval() const { return m_roll.Interval(); }

    // One tick of the timer (public so that tests can step it).
    void Tick();
    const QImage& WorkPicture() const { return m_work; }
    const CCreditsRoll& Roll() const { return m_roll; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QFont FontOf(CCreditsRoll::Kind kind) const;

    CCreditsRoll m_roll;
    QColor m_colours[3] = {Qt::black, QColor(255, 0, 0), Qt::white};
    QImage m_work;
    QBasicTimer m_timer;
};
