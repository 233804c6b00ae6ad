/*
 * Draws captions, time stamps and logos onto small one-colour images in memory and checks which
 * pixels changed, beside direct checks of the layout rules, the stamp formats and the font
 * mapping. The drawing tests share one path: MakeImage fills a CDibBMP, Annotate draws on it, and
 * ChangedArea or PixelAt compares the result with the background. Expected boxes come from
 * measuring the text with the font that draws it, so they do not depend on exact glyph shapes. Log
 * lines and view redraws are caught by recorders.
 */
#include "annotation/Annotate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <thread>

#include "annotation/Annotation.h"
#include "annotation/AnnotationLayout.h"
#include "annotation/AnnotationLogo.h"
#include "annotation/AnnotationView.h"
#include "annotation/FontMapping.h"
#include "imaging/DibBMP.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TimeZoneScope.h"

namespace {
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// A W x H 24-bit image of one colour.
void MakeImage(CDibBMP& dib, int width, int height, Rgb color, int bits = 24) {
    // Palette entry i is the grey (i, i, i), three bytes for each of 256 entries. An 8-bit pixel
    // holding 128 therefore shows as (128, 128, 128).
    uint8_t grey[768];
    for (int i = 0; i < 256; ++i) {
        grey[3 * i] = grey[3 * i + 1] = grey[3 * i + 2] = static_cast<uint8_t>(i);
    }
    // ASSERT_TRUE leaves the function with a bare return, so this helper has to be void and hands
    // the image back through dib.
    ASSERT_TRUE(
        dib.SetDib(dib.m_pCodec->CreateDib(width, height, bits == 8 ? grey : nullptr, bits)));
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stored row length, not by width times 3, because a DIB pads each
        // row to a multiple of four bytes.
        uint8_t* row = dib.m_pBits + std::size_t(dib.m_nRowBytes) * y;
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                // Only green is stored, as the palette index, so an 8-bit image gets the wanted
                // colour only when r, g and b are equal.
                row[x] = static_cast<uint8_t>(color.g);
            } else {
                row[3 * x] = static_cast<uint8_t>(color.b);
                row[3 * x + 1] = static_cast<uint8_t>(color.g);
                row[3 * x + 2] = static_cast<uint8_t>(color.r);
            }
        }
    }
}

// x to the right, y down from the top of the picture.
Rgb PixelAt(const CDibBMP& dib, int x, int y) {
    // The rows are stored bottom up: in an image 240 high, y = 0 reads stored row 239. Three bytes
    // a pixel are assumed, so an 8-bit image must not be passed here or to ChangedArea.
    const uint8_t* p = dib.m_pBits + std::size_t(dib.m_nRowBytes) * (dib.m_nHeight - 1 - y) + 3 * x;
    return {p[2], p[1], p[0]};
}

// The smallest rectangle holding every pixel of rows first to last (all by default) that differs
// from `background`; empty when none.
QRect ChangedArea(const CDibBMP& dib, Rgb background, int first = 0, int last = -1) {
    // A default QRect is null, and uniting a null rectangle with another gives the other, so the
    // first differing pixel starts the area. With no difference the result equals QRect().
    QRect area;
    for (int y = first; y <= (last < 0 ? dib.m_nHeight - 1 : last); ++y) {
        for (int x = 0; x < dib.m_nWidth; ++x) {
            if (!(PixelAt(dib, x, y) == background)) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

CAnnotation Caption(const std::string& text, int h, int v) {
    CAnnotation a;
    a.m_strCaption = text;
    a.m_nCaptionH = h;
    a.m_nCaptionV = v;
    a.m_crText = 0x000000FF;  // red
    return a;
}

class CViewRecorder : public IAnnotationView {
public:
    void RedrawAnnotatedImage() override { ++m_nRedraws; }
    int m_nRedraws = 0;
};

const Rgb kGrey{128, 128, 128};
}  // namespace

// Feeds sizes straight to LayOutTexts, so no font is involved. Left, right and top keep a margin
// of 4 but the bottom has none: a 100 x 16 caption at the bottom right of 320 x 240 lands at x =
// 320 - 100 - 4 = 216 and y = 240 - 16 = 224.
TEST(AnnotationLayoutTest, PlacesTextsByTheNineRulesAndMovesAStampThatSharesTheCaptionsPlace) {
    struct Case {
        const char* name;
        int width, height;
        int capH, capV;
        TextExtent cap;
        bool hasStamp;
        int stampH, stampV;
        TextExtent stamp;
        TextPlace wantCaption, wantStamp;
    };
    // When both texts share a place, the stamp goes under the caption. At the top its y is 4 + 16
    // = 20. At the bottom the caption moves up to 240 - 16 - 14 - 4 = 206 to make room, and the
    // stamp follows at 206 + 16 = 222. In the centre the caption stays at 112 and the stamp sits
    // at 112 + 16 + 4 = 132. In different columns each keeps its own place.
    const Case cases[] = {
        {"bottom-right caption", 320, 240, 2, 2, {100, 16}, false, 0, 0, {}, {true, 216, 224}, {}},
        {"centre caption rounds down",
         321,
         241,
         1,
         1,
         {101, 17},
         false,
         0,
         0,
         {},
         {true, 110, 112},
         {}},
        {"both top-left",
         320,
         240,
         0,
         0,
         {100, 16},
         true,
         0,
         0,
         {50, 14},
         {true, 4, 4},
         {true, 4, 20}},
        {"both bottom-centre",
         320,
         240,
         1,
         2,
         {100, 16},
         true,
         1,
         2,
         {60, 14},
         {true, 110, 206},
         {true, 130, 222}},
        {"both centre",
         320,
         240,
         1,
         1,
         {100, 16},
         true,
         1,
         1,
         {60, 14},
         {true, 110, 112},
         {true, 130, 132}},
        {"top-left and top-right",
         320,
         240,
         0,
         0,
         {100, 16},
         true,
         2,
         0,
         {60, 14},
         {true, 4, 4},
         {true, 256, 4}},
        {"same row, other column",
         320,
         240,
         0,
         2,
         {100, 16},
         true,
         2,
         2,
         {60, 14},
         {true, 4, 224},
         {true, 256, 226}},
        {"out-of-range places are top-left",
         320,
         240,
         7,
         -1,
         {100, 16},
         true,
         0,
         0,
         {60, 14},
         {true, 4, 4},
         {true, 4, 20}},
    };
    for (const Case& c : cases) {
        const AnnotationLayout layout =
            LayOutTexts(c.width, c.height, c.capH, c.capV, &c.cap, c.stampH, c.stampV,
                        c.hasStamp ? &c.stamp : nullptr);
        EXPECT_EQ(layout.caption.drawn, c.wantCaption.drawn) << c.name;
        EXPECT_EQ(layout.caption.x, c.wantCaption.x) << c.name;
        EXPECT_EQ(layout.caption.y, c.wantCaption.y) << c.name;
        EXPECT_EQ(layout.stamp.drawn, c.wantStamp.drawn) << c.name;
        EXPECT_EQ(layout.stamp.x, c.wantStamp.x) << c.name;
        EXPECT_EQ(layout.stamp.y, c.wantStamp.y) << c.name;
    }
}

TEST(TimeStampTest, TheTwelveFormatsWithEnglishNamesAndLeadingZerosDropped) {
    const std::time_t morning = LocalTime(1998, 3, 3, 9, 5);      // a Tuesday
    const std::time_t evening = LocalTime(2023, 12, 10, 23, 59);  // a Sunday
    const std::time_t noon = LocalTime(2024, 1, 1, 12, 0, 7);
    struct Case {
        int format;
        std::time_t when;
        const char* want;
    };
    // Which zeros are dropped depends on the format: 1 gives March 03 but 9:05, while 5 gives
    // 09:05 but 3-3. Formats 10 and 12 show the hour on the 24-hour clock and still add AM or PM,
    // so the evening reads 23:59:00 PM. Numbers outside 1 to 12 give an empty string.
    const Case cases[] = {
        {1, morning, "Tue, March 03, 9:05 AM"},
        {2, morning, "Tuesday, March 03, 9:05 AM"},
        {3, morning, "Tue, Mar 03, 9:05 AM"},
        {4, morning, "Tuesday, Mar 03, 9:05 AM"},
        {5, morning, "09:05 AM Tuesday, 3-3"},
        {6, morning, "09:05 AM Tuesday, 3/3"},
        {7, morning, "09:05 AM (3/3/98)"},
        {8, morning, "09:05 AM (3-3-98)"},
        {9, morning, "9:05 AM"},
        {10, morning, "09:05:00 AM"},
        {11, morning, "Tuesday, March 3, 1998"},
        {12, morning, "Tuesday, March 3, 1998 09:05:00 AM"},
        {1, evening, "Sun, December 10, 11:59 PM"},
        {7, evening, "11:59 PM (12/10/23)"},
        {10, evening, "23:59:00 PM"},
        {12, evening, "Sunday, December 10, 2023 23:59:00 PM"},
        {9, noon, "12:00 PM"},
        {8, noon, "12:00 PM (1-1-24)"},
        {0, morning, ""},
        {13, morning, ""},
        {-1, morning, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CAnnotation::FormatTimeStamp(c.format, c.when), c.want) << "format " << c.format;
    }
    CAnnotation a;
    a.m_nStampFormat = 9;
    EXPECT_EQ(a.FormatTimeStamp(morning), "9:05 AM");
}

TEST(FontMappingTest, LogFontFieldsBecomeTheQtFont) {
    struct Face {
        const char* asked;
        const char* resolved;
    };
    for (const Face f :
         {Face{"Arial", "Liberation Sans"}, Face{"Times New Roman", "Liberation Serif"},
          Face{"Courier New", "Liberation Mono"}}) {
        LOGFONT lf;
        lf.lfFaceName = f.asked;
        lf.lfHeight = -20;
        // QFontInfo tells which family Qt really found, where QFont would only repeat the name it
        // was given, so this passes only where the Liberation fonts are installed.
        EXPECT_EQ(QFontInfo(FontFromLogFont(lf)).family(), f.resolved) << f.asked;
    }
    LOGFONT lf;
    lf.lfFaceName = "Arial";
    lf.lfHeight = -20;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    const QFont font = FontFromLogFont(lf);
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_TRUE(QFontInfo(font).bold());
    EXPECT_TRUE(QFontInfo(font).italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());

    // A fresh LOGFONT keeps the bold and italic set above from carrying over; with no height set,
    // the font gets kDefaultFontPixels.
    lf = LOGFONT{};
    lf.lfFaceName = "Arial";
    EXPECT_EQ(FontFromLogFont(lf).pixelSize(), kDefaultFontPixels);
    EXPECT_FALSE(QFontInfo(FontFromLogFont(lf)).bold());
    // A positive height is the cell: ascent plus descent.
    for (const int cell : {12, 30, 64}) {
        lf.lfHeight = cell;
        const QFontMetrics metrics(FontFromLogFont(lf));
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), cell, 1) << cell;
    }
}

TEST(AnnotateTest, CaptionPixelsLieInTheBoxTheRulesGiveAndNowhereElse) {
    LOGFONT lf;
    lf.lfFaceName = "Arial";
    lf.lfHeight = -16;
    const QFont font = FontFromLogFont(lf);
    // The box is measured with the same LOGFONT that a.m_font gets below; with another font the
    // expected corner and size would not match what is drawn.
    const TextExtent extent = MeasureText(font, "Hello");
    struct Case {
        int h, v;
        int wantX, wantY;
    };
    for (const Case c : {Case{0, 0, 4, 4}, Case{2, 2, 320 - extent.cx - 4, 240 - extent.cy},
                         Case{1, 1, 160 - extent.cx / 2, 120 - extent.cy / 2}}) {
        CDibBMP dib;
        MakeImage(dib, 320, 240, kGrey);
        CAnnotation a = Caption("Hello", c.h, c.v);
        a.m_font = lf;
        CLogRecorder log;
        Annotate(a, dib, true, log);
        const QRect changed = ChangedArea(dib, kGrey);
        ASSERT_FALSE(changed.isEmpty()) << c.h << c.v;
        EXPECT_TRUE(QRect(c.wantX, c.wantY, extent.cx, extent.cy).contains(changed))
            << c.h << c.v << ": changed " << changed.x() << "," << changed.y() << " "
            << changed.width() << "x" << changed.height();
        // The text fills most of its box, so it was not drawn somewhere smaller by chance.
        EXPECT_GT(changed.width(), extent.cx / 2);
        EXPECT_GT(changed.height(), extent.cy / 3);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Annotating the image."});
    }
}

TEST(AnnotateTest, StampBelowTheCaptionInTheTextColour) {
    CDibBMP dib;
    MakeImage(dib, 320, 240, kGrey);
    CAnnotation a = Caption("Top", 0, 0);
    a.m_nStampFormat = 9;
    CLogRecorder log;
    Annotate(a, dib, true, log, nullptr, LocalTime(1998, 3, 3, 9, 5));
    const TextExtent cap = MeasureText(FontFromLogFont(a.m_font), "Top");
    const TextExtent stamp = MeasureText(FontFromLogFont(a.m_font), "9:05 AM");
    const QRect changed = ChangedArea(dib, kGrey);
    // The box for both texts starts at the margin of 4, is as wide as the wider one and as high as
    // the two together, with no gap between.
    EXPECT_TRUE(QRect(4, 4, std::max(cap.cx, stamp.cx), cap.cy + stamp.cy).contains(changed));
    // The caption's box covers rows 4 to cap.cy + 3, so a changed row at cap.cy + 4 or lower
    // belongs to the stamp.
    EXPECT_GE(changed.bottom(), cap.cy + 4) << "the stamp is under the caption";
    // Smoothed glyph edges mix red with the grey, so one pixel of pure red anywhere is enough.
    bool red = false;
    for (int y = changed.top(); y <= changed.bottom(); ++y) {
        for (int x = changed.left(); x <= changed.right(); ++x) {
            red = red || PixelAt(dib, x, y) == Rgb{255, 0, 0};
        }
    }
    EXPECT_TRUE(red) << "solid glyph pixels carry the text colour";
}

TEST(AnnotateTest, TextsFarApartAreBothDrawnAndTheRowsBetweenStayUntouched) {
    CDibBMP dib;
    MakeImage(dib, 200, 300, kGrey);
    CAnnotation a = Caption("Bottom", 2, 2);
    a.m_nStampFormat = 9;  // top-left
    CLogRecorder log;
    Annotate(a, dib, true, log, nullptr, LocalTime(1998, 3, 3, 9, 5));
    const TextExtent cap = MeasureText(FontFromLogFont(a.m_font), "Bottom");
    const TextExtent stamp = MeasureText(FontFromLogFont(a.m_font), "9:05 AM");
    // The image is split at half its 300 rows so that each text is measured apart; one rectangle
    // around both would also cover the rows between and prove nothing about them.
    const QRect top = ChangedArea(dib, kGrey, 0, 149);
    const QRect bottom = ChangedArea(dib, kGrey, 150);
    EXPECT_FALSE(top.isEmpty());
    EXPECT_TRUE(QRect(4, 4, stamp.cx, stamp.cy).contains(top));
    EXPECT_FALSE(bottom.isEmpty());
    EXPECT_TRUE(QRect(200 - cap.cx - 4, 300 - cap.cy, cap.cx, cap.cy).contains(bottom));
}

TEST(AnnotateTest, DrawsTheSameOnAThreadOfItsOwn) {
    CDibBMP here, there;
    MakeImage(here, 120, 40, kGrey);
    MakeImage(there, 120, 40, kGrey);
    const CAnnotation a = Caption("Thread", 1, 1);
    CLogRecorder log;
    Annotate(a, here, true, log);
    std::thread([&] { Annotate(a, there, true, log); }).join();
    // Checked first, because two images left blank would also be equal.
    EXPECT_FALSE(ChangedArea(there, kGrey).isEmpty());
    EXPECT_EQ(there.m_hDib, here.m_hDib);
}

TEST(AnnotateTest, NothingToDrawLeavesEveryPixelAndTheDepthAsTheyWere) {
    for (const int bits : {24, 8}) {
        CDibBMP dib;
        MakeImage(dib, 64, 48, kGrey, bits);
        // The stored blocks are compared as a whole, since PixelAt cannot read the 8-bit round.
        const DibBlock before = dib.m_hDib;
        CAnnotation a;  // empty caption, format 0, no logo
        // A logo file that does not exist counts as no logo: the log below holds just the usual
        // line.
        a.m_strLogo = "/no/such/logo.bmp";
        CLogRecorder log;
        CViewRecorder view;
        // The third argument is false for a view's command and true for a capture. The view is
        // redrawn once even though nothing was drawn.
        Annotate(a, dib, false, log, &view);
        EXPECT_EQ(dib.m_hDib, before) << bits;
        EXPECT_EQ(view.m_nRedraws, 1) << "the view's command redraws its view";
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Annotating the image."});
    }
}

TEST(AnnotateTest, AnEightBitImageComesBackAsTwentyFourBitsWithTheText) {
    CDibBMP dib;
    MakeImage(dib, 64, 48, kGrey, 8);
    CLogRecorder log;
    CViewRecorder view;
    Annotate(Caption("A", 0, 0), dib, true, log, &view);
    // Fatal on failure, because the PixelAt calls below read three bytes a pixel.
    ASSERT_EQ(dib.m_nBitCount, 24);
    EXPECT_EQ(dib.m_nWidth, 64);
    EXPECT_EQ(dib.m_nHeight, 48);
    EXPECT_EQ(PixelAt(dib, 60, 40), kGrey);
    EXPECT_FALSE(ChangedArea(dib, kGrey).isEmpty());
    EXPECT_EQ(view.m_nRedraws, 0) << "a capture has no view to redraw";
}

class AnnotateLogoTest : public ::testing::Test {
protected:
    std::string Write(const QImage& image, const char* name, const char* format) {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, format)) << name;
        return path.toStdString();
    }

    QTemporaryDir m_dir;
};

// The text starts at (4, 4), inside the logo's area, so pure blue there shows that the logo is
// drawn after the text. The logo starts at the corner without a margin, and of its 80 columns the
// image has room for 60.
TEST_F(AnnotateLogoTest, ABmpLogoIsCopiedOverTheTextClippedToTheImage) {
    QImage logo(80, 30, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 255));
    CDibBMP dib;
    MakeImage(dib, 60, 40, kGrey);
    CAnnotation a = Caption("WWWW", 0, 0);
    a.m_strLogo = Write(logo, "logo.bmp", "BMP");
    CLogRecorder log;
    Annotate(a, dib, true, log);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            ASSERT_EQ(PixelAt(dib, x, y), (Rgb{0, 0, 255})) << x << "," << y;
        }
    }
    EXPECT_EQ(PixelAt(dib, 30, 35), kGrey);
}

TEST_F(AnnotateLogoTest, AnIconIsDrawnOnlyForALowerCaseIcoName) {
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(0, 255, 0));
    const std::string lower = Write(icon, "logo.ico", "ICO");
    // The copy has the same bytes and differs only in the case of its name. The folder must be on
    // a case-sensitive file system: elsewhere both names are one file, and QFile::copy refuses to
    // overwrite.
    const std::string upper = m_dir.filePath("LOGO.ICO").toStdString();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(lower), QString::fromStdString(upper)));

    CDibBMP dib;
    MakeImage(dib, 64, 48, kGrey);
    CAnnotation a;
    a.m_strLogo = upper;
    CLogRecorder log;
    Annotate(a, dib, true, log);
    EXPECT_TRUE(ChangedArea(dib, kGrey).isEmpty()) << ".ICO is neither an icon nor a bitmap";

    a.m_strLogo = lower;
    Annotate(a, dib, true, log);
    EXPECT_EQ(ChangedArea(dib, kGrey), QRect(0, 0, kStandardIconSize, kStandardIconSize));
    EXPECT_EQ(PixelAt(dib, 5, 5), (Rgb{0, 255, 0}));
}

TEST_F(AnnotateLogoTest, APngLogoBlendsWithItsTransparency) {
    QImage logo(10, 10, QImage::Format_ARGB32);
    // White but fully transparent: if alpha were ignored, the image would turn white here.
    logo.fill(QColor(255, 255, 255, 0));
    logo.setPixelColor(2, 2, QColor(0, 0, 0, 255));
    logo.setPixelColor(3, 3, QColor(0, 0, 0, 128));
    CDibBMP dib;
    MakeImage(dib, 20, 20, {200, 200, 200});
    CAnnotation a;
    a.m_strLogo = Write(logo, "logo.png", "PNG");
    CLogRecorder log;
    Annotate(a, dib, true, log);
    EXPECT_EQ(PixelAt(dib, 2, 2), (Rgb{0, 0, 0}));
    // Black with alpha 128 over 200 leaves 200 x (255 - 128) / 255, about 99.6; the slack of 2
    // allows for rounding.
    EXPECT_NEAR(PixelAt(dib, 3, 3).g, 100, 2);
    EXPECT_EQ(PixelAt(dib, 0, 0), (Rgb{200, 200, 200})) << "transparent pixels keep the image";
    EXPECT_EQ(ChangedArea(dib, {200, 200, 200}), QRect(2, 2, 2, 2));
}

namespace {
// A logo that cannot be used leaves the image as it was, without waiting on the file, and the
// log says why when the file is there.
TEST_F(AnnotateLogoTest, ALogoThatCannotBeUsedIsLeftOutAndTheLogSaysWhy) {
    const std::string dir = m_dir.path().toStdString();
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(QColor(0, 0, 255));
    const std::string good = Write(png, "good.png", "PNG");
    QFile goodFile(QString::fromStdString(good));
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    // A PNG begins with an 8-byte signature and a 25-byte header chunk, so the cut at byte 33
    // below falls between two chunks. The false chunk needs its length of 11 given because a zero
    // byte sits inside it.
    const QByteArray goodBytes = goodFile.readAll();
    auto writeBytes = [&](const char* name, const QByteArray& bytes) {
        QFile file(QString::fromStdString(dir + "/" + name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir + "/" + name;
    };
    // A text chunk claiming 2 GiB after the header.
    const QByteArray hugeChunk =
        goodBytes.left(33) + QByteArray("\x7F\xFF\xFF\xFFtEXta\0b", 11) + goodBytes.mid(33);
    // Opening a FIFO for reading waits until someone opens it for writing, so code that opened the
    // logo before looking at its type would hang here.
    const std::string fifo = dir + "/fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir + "/folder.bmp").c_str(), 0700), 0);
    // The link is judged by its target, a device with no end of file to stop a reader.
    ASSERT_EQ(symlink("/dev/zero", (dir + "/zero.bmp").c_str()), 0);
    // Two bytes over the limit, as the signature comes on top of kMaxLogoBytes.
    QByteArray big = QByteArray("BM") + QByteArray(kMaxLogoBytes, '\0');
    const struct {
        std::string path;
        const char* logged;  // part of the line that says why; null: nothing said
        bool bDrawn = false;
    } cases[] = {
        {fifo, "not a regular file"},
        {dir + "/folder.bmp", "not a regular file"},
        {dir + "/zero.bmp", "not a regular file"},
        {writeBytes("big.bmp", big), "larger than 8 MiB"},
        {writeBytes("chunk.png", hugeChunk), "damaged"},
        {dir + "/missing.png", nullptr},
        {good, nullptr, true},  // the same picture without the lying chunk
    };
    big.clear();
    CFifoWatchdog watchdog({fifo});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CDibBMP dib;
        MakeImage(dib, 16, 16, kGrey);
        CAnnotation a;
        a.m_strLogo = c.path;
        CLogRecorder log;
        Annotate(a, dib, true, log);
        // QRect() is what ChangedArea returns for an untouched image, so a refused logo must not
        // change a single pixel.
        EXPECT_EQ(ChangedArea(dib, kGrey), c.bDrawn ? QRect(0, 0, 8, 8) : QRect());
        const std::vector<std::string> lines = log.Lines();
        // The reason comes first and the usual line last. A wrong count ends the test here, before
        // lines[0] is read.
        ASSERT_EQ(lines.size(), c.logged != nullptr ? 2u : 1u) << ::testing::PrintToString(lines);
        if (c.logged != nullptr) {
            EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        }
        EXPECT_EQ(lines.back(), "Annotating the image.");
    }
}
}  // namespace
