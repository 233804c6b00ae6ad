/*
 * Animates credit lines in an off-screen picture. BeginRolling resets the roll and starts the
 * timer; each Tick asks m_roll for the next step, shifts the text column up one row, draws the
 * revealed part of the current line at the bottom and requests a repaint, for which paintEvent
 * copies the picture. The roll decides on line and column, while this class supplies fonts, text
 * widths and colours.
 */
#include "shell/ui/ScrollingCredits.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimerEvent>

CScrollingCredits::CScrollingCredits(QWidget* parent) : QWidget(parent) {
    // Each tick draws the whole control; nothing is erased in between.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CScrollingCredits::LoadLines(const std::string& text, char separator) {
    m_roll.LoadLines(text, separator);
}

// Pixels already in the work picture keep their old colour; the new one shows in what later ticks
// draw. An index outside 0 to 2 is ignored.
void CScrollingCredits::SetColourEntry(int index, QColor value) {
    if (index >= 0 && index < 3) {
        m_colours[index] = value;
    }
}

void CScrollingCredits::BeginRolling() {
    if (!m_roll.HasLines()) {
        return;
    }
    // Without a picture, the next Tick makes a new one filled with the background.
    m_work = QImage();
    m_roll.BeginRolling();
    // The interval is read once here, so a speed selected while rolling reaches the timer at the
    // next BeginRolling.
    m_timer.start(m_roll.Interval(), this);
}

QFont CScrollingCredits::FontOf(CCreditsRoll::Kind kind) const {
    QFont font("Arial");
    font.setStyleStrategy(QFont::PreferQuality);
    // A cell holds the face and its line gap: the face is some seven eighths of it.
    font.setPixelSize(CCreditsRoll::CellHeight(kind) * 7 / 8);
    switch (kind) {
        case CCreditsRoll::Kind::Heading:
            font.setWeight(QFont::Medium);
            break;
        case CCreditsRoll::Kind::SubHeading:
            font.setWeight(QFont::Medium);
            font.setUnderline(true);
            break;
        case CCreditsRoll::Kind::Normal:
            font.setWeight(QFont::Thin);
            break;
    }
    return font;
}

void CScrollingCredits::Tick() {
    m_roll.SetControlWidth(width());
    const CCreditsRoll::Step step = m_roll.Tick([this](const std::string& text, auto kind) {
        // Measured in the font that also draws the line, so that the widths agree.
        return QFontMetrics(FontOf(kind)).horizontalAdvance(QString::fromStdString(text));
    });
    if (m_work.size() != size()) {
        m_work = QImage(size(), QImage::Format_RGB32);
        m_work.fill(m_colours[0]);
    }
    const int bottom = height();
    QPainter p(&m_work);
    if (step.scrollColumn) {
        const QRect column(step.columnLeft, 1, step.columnRight - step.columnLeft, bottom - 1);
        // copy makes a separate image, so source and target may overlap while rows 1 to bottom - 1
        // move to 0 to bottom - 2.
        const QImage part = m_work.copy(column);
        p.drawImage(QPoint(step.columnLeft, 0), part);
        p.fillRect(QRect(step.columnLeft, bottom - 1, column.width(), 1), m_colours[0]);
    } else {
        p.fillRect(QRect(0, bottom - 1, width(), 1), m_colours[0]);
    }
    if (!step.text.empty() && step.columnRight > step.columnLeft) {
        // The revealed part of the line's cell: the text rises with the scroll.
        const QRect revealed(step.columnLeft, bottom - step.revealed,
                             step.columnRight - step.columnLeft, step.revealed);
        // With height 100, revealed 5 and lineHeight 20, the cell spans rows 95 to 114 and the
        // clip lets its top five rows through.
        const QRect cell(step.columnLeft, bottom - step.revealed,
                         step.columnRight - step.columnLeft, step.lineHeight);
        p.fillRect(revealed, m_colours[0]);
        p.setClipRect(revealed);
        p.setFont(FontOf(step.kind));
        p.setPen(step.kind == CCreditsRoll::Kind::Heading ? m_colours[1] : m_colours[2]);
        p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(step.text));
    }
    p.end();
    update();
}

void CScrollingCredits::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_work.isNull()) {
        p.fillRect(rect(), m_colours[0]);
        return;
    }
    p.drawImage(QPoint(0, 0), m_work);
}

void CScrollingCredits::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) {
        Tick();
        return;
    }
    QWidget::timerEvent(event);
}
