/*
 * Paints a 640 by 480 sample picture, a sky gradient in the top 300 rows and a ground gradient in
 * the other 180, and converts it into the caller's CDibBMP.
 */
#include "annotation/ui/PreviewPicture.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "imaging/DibBMP.h"
#include "imaging/qt/DibImage.h"

void DrawSamplePicture(CDibBMP& picture) {
    QImage image(640, 480, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(70, 120, 190));
    sky.setColorAt(1, QColor(190, 215, 235));
    painter.fillRect(0, 0, 640, 300, sky);
    QLinearGradient ground(0, 300, 0, 480);
    ground.setColorAt(0, QColor(110, 140, 80));
    ground.setColorAt(1, QColor(60, 85, 45));
    painter.fillRect(0, 300, 640, 180, ground);
    // Drawing must be finished before the image is read.
    painter.end();
    FromQImage(picture, image);
}
