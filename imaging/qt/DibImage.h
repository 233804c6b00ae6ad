#pragma once
// CDibBMP to and from QImage: what the photo view draws and what the annotation renderer paints
// on. The packed block stays the image; these are copies.
#include <QImage>
#include <QRect>

class CDibBMP;
class QPainter;

// A copy of the image: Format_Mono for 1 bit, Format_Indexed8 with the colour table for 4 and
// 8 bits, Format_BGR888 for 24 bits. A null image when the object holds none.
QImage ToQImage(const CDibBMP& dib);

// Replaces the object's image by a copy of the QImage: 1-bit formats give a 1-bit image,
// Format_Indexed8 an 8-bit one with its colour table, every other format 24 bits. False (the
// object unchanged) for a null image or one too large to hold.
bool FromQImage(CDibBMP& dib, const QImage& image);

// Draws the whole image into the target rectangle; a different size is stretched by dropping or
// repeating rows and columns, never blended.
void PaintDib(QPainter& painter, const CDibBMP& dib, const QRect& target);
