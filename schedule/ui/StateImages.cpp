/*
 * Paints the tick box as vector shapes scaled to the given rectangle, either straight onto a
 * caller's painter or into a new transparent pixmap.
 */
#include "schedule/ui/StateImages.h"

#include <QPainter>
#include <QPainterPath>

// The caller's pen, brush and render hints are put back on return.
void PaintStateImage(QPainter& painter, const QRect& box, bool marked) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Half a pixel in, so that the one-pixel frame lies on whole device pixels at density 1.
    const QRectF frame = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(64, 64, 64), 1.0));
    painter.setBrush(Qt::white);
    painter.drawRect(frame);
    if (marked) {
        const qreal w = frame.width();
        const qreal h = frame.height();
        QPainterPath tick;
        // The points are fractions of the frame: an 11 pixel box has a 10 pixel frame, so the tick
        // starts at (2.5, 5.5) and its pen is 10 / 6, about 1.67, wide.
        tick.moveTo(frame.left() + w * 0.2, frame.top() + h * 0.5);
        tick.lineTo(frame.left() + w * 0.42, frame.top() + h * 0.75);
        tick.lineTo(frame.left() + w * 0.8, frame.top() + h * 0.22);
        painter.setPen(
            QPen(QColor(0, 0, 0), qMax(1.5, w / 6.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    painter.restore();
}

QPixmap StateImage(bool marked, qreal devicePixelRatio) {
    // At ratio 1.5 this is 16.5, rounded to 17 real pixels.
    const int side = qRound(kStateImageSize * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintStateImage(painter, QRect(0, 0, kStateImageSize, kStateImageSize), marked);
    return pixmap;
}
