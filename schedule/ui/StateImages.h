#pragma once
// The schedule list's two state images: an empty box for a schedule without the active mark and
// a ticked box for the marked one. They are painted, not scaled from a bitmap, so they stay crisp
// at any screen density.
#include <QPixmap>
#include <QRect>

class QPainter;

// The images' size in device-independent pixels.
inline constexpr int kStateImageSize = 11;

void PaintStateImage(QPainter& painter, const QRect& box, bool marked);
// The image for a screen of the device pixel ratio, drawn at its own resolution.
QPixmap StateImage(bool marked, qreal devicePixelRatio);
