/*
 * Pins down the byte layout of a stored annotation and the limits on its font's face name. Records
 * are written to bytes and compared with a layout put together by hand, then read back and written
 * again. A change in field order, width or defaults breaks these comparisons, and with them the
 * reading of existing files.
 */
#include "annotation/Annotation.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include "tests/config/RecordBytes.h"

TEST(AnnotationTest, ADefaultRecordWritesTheFixedSystemFontAndUntitled) {
    CAnnotation a;
    // Order of the layout: five 32-bit font numbers, eight single bytes, the face name, the
    // colour, the caption, five 32-bit places and formats, the name and the logo.
    const std::string expected = S32(-16) + S32(0) + S32(0) + S32(0) + S32(700) +
                                 Bytes({0, 0, 0, 0, 0, 0, 0, 0x22}) + Str("Liberation Sans") +
                                 S32(0) + Str("") + S32(0) + S32(0) + S32(0) + S32(0) + S32(0) +
                                 Str("Untitled") + Str("");
    EXPECT_EQ(StoredBytes(a), expected);
    // Each text takes one byte more than its characters: 15 + 1 for the face, 8 + 1 for
    // "Untitled", and 1 for an empty one.
    EXPECT_EQ(expected.size(), 20u + 8 + 16 + 4 + 1 + 20 + 9 + 1);
}

TEST(AnnotationTest, TheDefaultFaceIsInstalled) {
    const QString face = QString::fromStdString(SystemFont().lfFaceName);
    EXPECT_TRUE(QFontDatabase::families().contains(face));
    // QFontInfo tells which font is really used, so a silent substitution by Qt is caught as well.
    EXPECT_EQ(QFontInfo(QFont(face)).family(), face);
}

TEST(AnnotationTest, FieldsAreStoredInFileOrderAndReadBack) {
    CAnnotation a;
    LOGFONT font;
    font.lfHeight = 24;
    font.lfWidth = 1;
    font.lfEscapement = 2;
    font.lfOrientation = 3;
    font.lfWeight = 400;
    // The eight byte-sized fields get different values, so two swapped fields would show.
    font.lfItalic = 1;
    font.lfUnderline = 2;
    font.lfStrikeOut = 3;
    font.lfCharSet = 4;
    font.lfOutPrecision = 5;
    font.lfClipPrecision = 6;
    font.lfQuality = 7;
    font.lfPitchAndFamily = 8;
    font.lfFaceName = "Liberation Serif";
    a.SetFontFrom(font);
    // Stored with the low byte first, as 00 80 FF 00.
    a.m_crText = 0x00FF8000;
    a.m_strCaption = "Garden";
    a.m_nCaptionH = 1;
    a.m_nCaptionV = 2;
    a.m_nStampH = 2;
    a.m_nStampV = 1;
    a.m_nStampFormat = 12;
    a.m_strName = "Stamp";
    a.m_strLogo = "/logo.bmp";
    const std::string expected = S32(24) + S32(1) + S32(2) + S32(3) + S32(400) +
                                 Bytes({1, 2, 3, 4, 5, 6, 7, 8}) + Str("Liberation Serif") +
                                 Bytes({0x00, 0x80, 0xFF, 0x00}) + Str("Garden") + S32(1) + S32(2) +
                                 S32(2) + S32(1) + S32(12) + Str("Stamp") + Str("/logo.bmp");
    EXPECT_EQ(StoredBytes(a), expected);

    CAnnotation back;
    ASSERT_TRUE(LoadBytes(back, expected));
    EXPECT_EQ(back.GetFont(), font);
    EXPECT_EQ(back.GetTextColor(), 0x00FF8000u);
    EXPECT_EQ(back.GetName(), "Stamp");
    EXPECT_EQ(StoredBytes(back), expected);
    // Losing the last byte cuts the logo text short, and the load must say so and not accept a
    // partial record.
    EXPECT_FALSE(LoadBytes(back, expected.substr(0, expected.size() - 1)));
}

TEST(AnnotationTest, AFaceNameLongerThanTheFontHoldsIsCutToFit) {
    CAnnotation a;
    // Set directly on the field, which goes round SetFontFrom.
    a.m_font.lfFaceName = std::string(40, 'f');  // as a file from elsewhere may hold
    CAnnotation back;
    ASSERT_TRUE(LoadBytes(back, StoredBytes(a)));
    EXPECT_EQ(back.GetFont().lfFaceName, std::string(31, 'f'));

    // 30 ASCII letters and a two-byte letter: cutting at 31 bytes would split the letter.
    LOGFONT font;
    // The name is 32 bytes and 31 fit. The cut moves back to the start of the two-byte letter,
    // leaving 30 bytes of valid UTF-8.
    font.lfFaceName = std::string(30, 'f') + "\xC3\xA9";
    a.SetFontFrom(font);
    EXPECT_EQ(a.GetFont().lfFaceName, std::string(30, 'f'));
}
