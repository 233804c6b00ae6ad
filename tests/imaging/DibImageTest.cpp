// CDibBMP to and from QImage: orientation, colours and bit counts survive both ways; drawing
// stretches without blending.
#include <gtest/gtest.h>

#include <QPainter>
#include <set>

#include "imaging/DibBMP.h"
#include "imaging/qt/DibImage.h"
#include "tests/imaging/ImageFixture.h"

namespace {
// Reads through pixel(), which looks indexed formats up in their colour table, so an image of 1, 8
// or 24 bits gives the same R, G, B bytes. Row 0 is the top one, the order TopDownRgb uses.
std::vector<uint8_t> QImageRgb(const QImage& image) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            rgb.insert(rgb.end(), {static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                                   static_cast<uint8_t>(qBlue(p))});
        }
    }
    return rgb;
}

TEST(DibImageTest, ToQImageShowsThePictureTopRowFirst) {
    // QImage has no format of 4 bits per pixel, so those pictures are expected as Indexed8, one
    // byte per pixel.
    const struct {
        int bits;
        QImage::Format format;
    } cases[] = {{1, QImage::Format_Mono},
                 {4, QImage::Format_Indexed8},
                 {8, QImage::Format_Indexed8},
                 {24, QImage::Format_BGR888}};
    for (const auto& c : cases) {
        CDibBMP dib;
        ASSERT_TRUE(dib.SetDib(TestPicture(21, 9, c.bits)));
        const QImage image = ToQImage(dib);
        EXPECT_EQ(image.format(), c.format) << c.bits;
        EXPECT_EQ(image.size(), QSize(21, 9));
        EXPECT_EQ(QImageRgb(image), TopDownRgb(dib)) << c.bits;
    }
    EXPECT_TRUE(ToQImage(CDibBMP()).isNull());
}

TEST(DibImageTest, FromQImageKeepsPixelsAndPicksTheBitCount) {
    // 4 bits is left out: ToQImage makes it Indexed8 just like 8 bits, so the image no longer
    // tells the two apart.
    for (int bits : {1, 8, 24}) {
        CDibBMP dib;
        ASSERT_TRUE(dib.SetDib(TestPicture(21, 9, bits)));
        CDibBMP back;
        ASSERT_TRUE(FromQImage(back, ToQImage(dib)));
        EXPECT_EQ(back.m_nBitCount, bits);
        EXPECT_EQ(back.m_hDib, dib.m_hDib) << bits;
    }
    // What a painter draws on comes back as 24 bits.
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(10, 10, 8)));
    // QPainter cannot draw on an Indexed8 image, hence the conversion.
    QImage canvas = ToQImage(dib).convertToFormat(QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the canvas is read.
        QPainter painter(&canvas);
        painter.fillRect(0, 0, 5, 1, QColor(10, 20, 30));
    }
    ASSERT_TRUE(FromQImage(dib, canvas));
    EXPECT_EQ(dib.m_nBitCount, 24);
    // DIB rows lie bottom row first, so the top one of 10 is row 9. Its bytes run blue, green,
    // red: 30, 20, 10.
    const uint8_t* top = dib.m_pBits + std::size_t(dib.m_nRowBytes) * 9;
    EXPECT_EQ(top[0], 30);
    EXPECT_EQ(top[1], 20);
    EXPECT_EQ(top[2], 10);

    EXPECT_FALSE(FromQImage(dib, QImage()));
    EXPECT_EQ(dib.m_nBitCount, 24);  // unchanged
}

TEST(DibImageTest, PaintStretchesWithoutBlending) {
    CDibBMP dib;
    // 3 x 3 onto 10 x 7 is no whole factor either way, so a smoothing stretch would produce mixed
    // colours that are not in the set.
    ASSERT_TRUE(dib.SetDib(TestPicture(3, 3, 24)));
    const std::vector<uint8_t> source = TopDownRgb(dib);
    std::set<QRgb> colours;
    for (std::size_t i = 0; i < source.size(); i += 3) {
        colours.insert(qRgb(source[i], source[i + 1], source[i + 2]));
    }
    QImage target(10, 7, QImage::Format_RGB32);
    {
        QPainter painter(&target);
        PaintDib(painter, dib, target.rect());
    }
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            EXPECT_TRUE(colours.count(target.pixel(x, y) | 0xFF000000u)) << x << "," << y;
        }
    }
    // The corner shows that the picture is not drawn upside down.
    EXPECT_EQ(target.pixel(0, 0) | 0xFF000000u, qRgb(source[0], source[1], source[2]));
}
}  // namespace
