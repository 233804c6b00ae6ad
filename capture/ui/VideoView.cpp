/*
 * Holds the newest frame, a signal flag and an activity line, and turns them into pixels only in
 * paintEvent. The setters store their value and ask for a repaint, so several changes before the
 * next paint event cost one painting. Painting goes from back to front: black around the picture,
 * the picture itself, the dimming with its message, then the activity line.
 */
#include "capture/ui/VideoView.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

const char* const CVideoView::kNoSignalText = "No video signal: waiting for the camera";

QImage PreviewImage(const CPreviewFrame& frame) {
    if (frame.Width() <= 0 || frame.Height() <= 0) {
        return {};
    }
    // Blue, green, red, unused: what Format_RGB32 keeps in memory on this byte order.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    // The image borrows the frame's buffer, so it must not be used after the frame is gone.
    return QImage(frame.Pixels(), frame.Width(), frame.Height(), frame.Stride(),
                  QImage::Format_RGB32);
}

CVideoView::CVideoView(QWidget* parent) : QWidget(parent) {
    setObjectName("VideoView");
    // Qt no longer clears the background, so paintEvent must cover the whole damaged region
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVideoView::SetFrame(PreviewFrameRef frame) {
    // A change from 640x480 to 320x240 uncovers an area that must turn black, so the sizes before
    // and after are compared.
    const QSize before = m_pFrame ? QSize(m_pFrame->Width(), m_pFrame->Height()) : QSize();
    m_pFrame = std::move(frame);
    const QSize now = m_pFrame ? QSize(m_pFrame->Width(), m_pFrame->Height()) : QSize();
    // A new picture of the same size changes only the picture.
    update(now == before ? QRect(QPoint(0, 0), now) : rect());
}

void CVideoView::SetSignalLost(bool lost) {
    if (lost != m_bSignalLost) {
        m_bSignalLost = lost;
        update();
    }
}

void CVideoView::SetActivity(const QString& text) {
    if (text != m_strActivity) {
        m_strActivity = text;
        update();
    }
}

void CVideoView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage image = m_pFrame ? PreviewImage(*m_pFrame) : QImage();
    // Black only where the picture does not cover: a fill under it is painted over at once.
    const QRegion uncovered = event->region() - QRect(QPoint(0, 0), image.size());
    for (const QRect& part : uncovered) {
        painter.fillRect(part, Qt::black);
    }
    if (!image.isNull()) {
        const QRect changed = event->rect() & image.rect();
        painter.drawImage(changed.topLeft(), image, changed);
    }
    if (m_bSignalLost) {
        // Qt clips this to the region being repainted, where the picture was just redrawn, so the
        // dimming does not add up over repeated paintings.
        painter.fillRect(rect(), QColor(0, 0, 0, 160));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, kNoSignalText);
    }
    if (!m_strActivity.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignBottom | Qt::TextWordWrap,
                         m_strActivity);
    }
}
