// JPEG files: our files as the library's own tools decode them, files written by cjpeg in
// several forms, greyscale files, indexed images saved as JPEG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "imaging/DibBMP.h"
#include "tests/imaging/ImageFixture.h"

namespace {
// Columns of pure colours, 16 pixels wide so that the coding keeps them apart.
DibBlock ColourColumns(int width, int height, int bitCount) {
    static const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    uint8_t triples[kTripleBytes] = {};
    for (int i = 0; i < 4 && i < (1 << std::min(bitCount, 8)); ++i) {
        // With 8 bits the colours lie at entries 128 to 131 and the low entries stay black, so a
        // reader that drops the top bit of an index gets black. With 1 bit the loop stops after
        // two entries.
        std::copy(colours[i], colours[i] + 3, triples + 3 * (bitCount == 8 ? 128 + i : i));
    }
    CDibCodec codec;
    DibBlock block = codec.CreateDib(width, height, triples, bitCount);
    DibLayout layout;
    GetDibLayout(block, layout);
    const int kinds = bitCount == 1 ? 2 : 4;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = block.data() + layout.bitsOffset + std::size_t{layout.rowBytes} * y;
        for (int x = 0; x < width; ++x) {
            // x = 40 lies in column 2; with 1 bit there are two kinds, so the columns alternate
            // between red and green.
            const int c = (x / 16) % kinds;
            switch (bitCount) {
                case 1:
                    row[x / 8] |= static_cast<uint8_t>(c << (7 - x % 8));
                    break;
                case 4:
                    row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? c << 4 : c);
                    break;
                case 8:
                    row[x] = static_cast<uint8_t>(128 + c);
                    break;
                default:
                    row[3 * x] = colours[c][2];
                    row[3 * x + 1] = colours[c][1];
                    row[3 * x + 2] = colours[c][0];
            }
        }
    }
    return block;
}

// Mean absolute difference per byte. Sizes that differ, or empty input, give 256, more than two
// bytes can differ by, so a picture that failed to decode cannot pass an upper limit.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) {
        return 256;
    }
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(a[i] - b[i]);
    }
    return sum / static_cast<double>(a.size());
}

// The colour in the middle of each column, away from the edges that chroma subsampling blurs.
std::vector<uint8_t> ColumnCentres(const std::vector<uint8_t>& rgb, int width, int height) {
    // With a width of 64 the samples are at x = 8, 24, 40 and 56 in the middle row, which gives 12
    // bytes.
    std::vector<uint8_t> centres;
    const uint8_t* row = rgb.data() + std::size_t{3} * width * (height / 2);
    for (int x = 8; x < width; x += 16) {
        centres.insert(centres.end(), row + 3 * x, row + 3 * x + 3);
    }
    return centres;
}

// Largest difference of a single byte, with 256 for unequal sizes. Unlike MeanDifference it gives
// 0 for two empty vectors.
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) {
        return 256;
    }
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        most = std::max(most, std::abs(a[i] - b[i]));
    }
    return most;
}

TEST(JpegFileTest, OurFileDecodesAsDjpegDecodesIt) {
    CImageDir dir;
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(77, 41, 24)));
    const std::string jpg = dir.Path("ours.jpg");
    ASSERT_TRUE(dib.Save(jpg));
    ASSERT_TRUE(RunTool("djpeg -ppm -outfile " + dir.Path("ours.ppm") + " " + jpg));
    CDibBMP back;
    ASSERT_TRUE(back.Load(jpg));
    EXPECT_EQ(back.m_nBitCount, 24);
    EXPECT_EQ(back.m_nWidth, 77);
    EXPECT_EQ(back.m_nHeight, 41);
    EXPECT_EQ(back.m_pColorTable, nullptr);
    EXPECT_STREQ(back.m_pszFormat.c_str(), "JPG");
    // Both sides decode the same file, so the pixels must be equal; the looser limit below
    // compares with the source and allows for the loss of the coding.
    EXPECT_EQ(TopDownRgb(back), ReadPnmAsRgb(dir.Path("ours.ppm")));
    EXPECT_LT(MeanDifference(TopDownRgb(back), TopDownRgb(dib)), 12);
    // The JPEG and the PPM are the two files; a third would be a leftover of Save.
    EXPECT_EQ(dir.Names().size(), 2u);
}

TEST(JpegFileTest, QualityReachesTheEncoder) {
    CImageDir dir;
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(64, 64, 24)));
    ASSERT_TRUE(dib.Save(dir.Path("q10.jpg"), 10, -1));
    ASSERT_TRUE(dib.Save(dir.Path("q95.jpg"), 95, kDibFileJpg));
    // The factor of two asks for a clear gap, so a quality value that is ignored, giving two files
    // of equal size, fails.
    EXPECT_LT(ReadBytes(dir.Path("q10.jpg")).size() * 2, ReadBytes(dir.Path("q95.jpg")).size());
}

TEST(JpegFileTest, IndexedImagesAreSavedInTheirColours) {
    CImageDir dir;
    for (int bits : {1, 4, 8, 24}) {
        CDibBMP dib;
        ASSERT_TRUE(dib.SetDib(ColourColumns(64, 32, bits)));
        // Taken before Save, which replaces the indexed picture in memory with a 24-bit one; the
        // expected colours therefore come from the original table and indexes.
        const std::vector<uint8_t> expected = TopDownRgb(dib);
        const std::string jpg = dir.Path("c" + std::to_string(bits) + ".jpg");
        ASSERT_TRUE(dib.Save(jpg)) << bits;
        EXPECT_EQ(dib.m_nBitCount, 24);  // converted before saving
        CDibBMP back;
        ASSERT_TRUE(back.Load(jpg));
        EXPECT_LT(
            MaxDifference(ColumnCentres(TopDownRgb(back), 64, 32), ColumnCentres(expected, 64, 32)),
            12)
            << bits;
    }
}

// Large pictures are coded in strips on several cores; the pixels must be exactly those of a
// single pass of the library's own encoder at the same quality, whatever the sizes and depth.
TEST(JpegFileTest, LargePicturesDecodeToThePixelsOfASinglePass) {
    CImageDir dir;
    // The sizes cover whole and partial blocks: 1283 x 1001 leaves 3 columns and 9 rows over after
    // blocks of 16 x 16, while 720 x 4000 divides evenly. The 8-bit case also passes through the
    // conversion to 24 bits.
    const struct {
        int width, height, bits, quality;
    } cases[] = {
        {1920, 1080, 24, 75}, {1283, 1001, 24, 40}, {1024, 1030, 8, 90}, {720, 4000, 24, 75}};
    for (const auto& c : cases) {
        const std::string name =
            std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + std::to_string(c.bits);
        CDibBMP dib;
        ASSERT_TRUE(dib.SetDib(TestPicture(c.width, c.height, c.bits)));
        // cjpeg gets the pixels through this file, with the indexed case already expanded to RGB,
        // so both encoders start from the same colours.
        WritePpm(dir.Path("source.ppm"), dib);
        ASSERT_TRUE(dib.Save(dir.Path("ours.jpg"), c.quality, kDibFileJpg)) << name;
        ASSERT_TRUE(RunTool("cjpeg -quality " + std::to_string(c.quality) + " -outfile " +
                            dir.Path("single.jpg") + " " + dir.Path("source.ppm")));
        // djpeg fails on any warning, a damaged restart marker among them.
        ASSERT_TRUE(
            RunTool("djpeg -ppm -outfile " + dir.Path("ours.ppm") + " " + dir.Path("ours.jpg")))
            << name;
        ASSERT_TRUE(RunTool("djpeg -ppm -outfile " + dir.Path("single.ppm") + " " +
                            dir.Path("single.jpg")));
        // djpeg decodes both files, so a difference here can come only from the encoding. The Load
        // below then checks our own reader against the same reference pixels.
        EXPECT_TRUE(ReadPnmAsRgb(dir.Path("ours.ppm")) == ReadPnmAsRgb(dir.Path("single.ppm")))
            << name;
        CDibBMP back;
        ASSERT_TRUE(back.Load(dir.Path("ours.jpg"))) << name;
        EXPECT_TRUE(TopDownRgb(back) == ReadPnmAsRgb(dir.Path("single.ppm"))) << name;
    }
    // Taller than the format allows: refused, as one pass refuses it, and nothing is left.
    CDibBMP tall;
    // libjpeg stops at 65500 rows (JPEG_MAX_DIMENSION), so 65535 is 35 too many; the width of 16
    // keeps the picture at about 3 MB.
    ASSERT_TRUE(tall.SetDib(TestPicture(16, 65535, 24)));
    EXPECT_FALSE(tall.Save(dir.Path("tall.jpg")));
    EXPECT_EQ(tall.m_nError, kDibErrCreateWrite);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("tall.jpg")));
}

// Decoding is checked apart from our encoder: baseline, progressive, restart markers, full chroma
// resolution and a single grey component. The same file names are used in each round, and the
// asserts on the tools end the test before an old file could be compared.
TEST(JpegFileTest, FilesWrittenByCjpegMatchDjpeg) {
    CImageDir dir;
    CDibBMP source;
    ASSERT_TRUE(source.SetDib(TestPicture(53, 37, 24)));
    WritePpm(dir.Path("source.ppm"), source);
    const char* options[] = {"-quality 75", "-progressive", "-optimize -restart 1",
                             "-sample 1x1 -quality 95", "-grayscale"};
    for (const char* o : options) {
        const std::string jpg = dir.Path("cjpeg.jpg");
        ASSERT_TRUE(
            RunTool(std::string("cjpeg ") + o + " -outfile " + jpg + " " + dir.Path("source.ppm")));
        // With -pnm djpeg writes a grey file as PGM, and ReadPnmAsRgb triples its values, so the
        // -grayscale case compares with the expanded grey table like the others.
        ASSERT_TRUE(RunTool("djpeg -pnm -outfile " + dir.Path("djpeg.pnm") + " " + jpg));
        CDibBMP dib;
        ASSERT_TRUE(dib.Load(jpg)) << o;
        EXPECT_EQ(TopDownRgb(dib), ReadPnmAsRgb(dir.Path("djpeg.pnm"))) << o;
    }
}

TEST(JpegFileTest, GreyscaleFileReadsAsEightBitsWithTheGreyTable) {
    CImageDir dir;
    CDibBMP source;
    ASSERT_TRUE(source.SetDib(TestPicture(30, 20, 24)));
    WritePpm(dir.Path("source.ppm"), source);
    ASSERT_TRUE(RunTool("cjpeg -grayscale -outfile " + dir.Path("grey.jpg") + " " +
                        dir.Path("source.ppm")));
    CDibBMP dib;
    ASSERT_TRUE(dib.Load(dir.Path("grey.jpg")));
    EXPECT_EQ(dib.m_nBitCount, 8);
    EXPECT_EQ(dib.m_hPalette.size(), 256u);
    // Equal blue, green and red in entry i make the index itself the grey value; the fourth byte
    // of an entry is not checked.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(dib.m_pColorTable[4 * i], i);
        EXPECT_EQ(dib.m_pColorTable[4 * i + 1], i);
        EXPECT_EQ(dib.m_pColorTable[4 * i + 2], i);
    }
    // Saved again it stays a picture of the same greys.
    ASSERT_TRUE(dib.Save(dir.Path("again.jpg")));
    CDibBMP again;
    ASSERT_TRUE(again.Load(dir.Path("again.jpg")));
    // Save turns the 8-bit picture into 24 bits before coding, so the second file holds colour
    // components and no longer loads with a grey table. The limit on the mean difference allows
    // for the second lossy coding.
    EXPECT_EQ(again.m_nBitCount, 24);
    EXPECT_LT(MeanDifference(TopDownRgb(again), TopDownRgb(dib)), 8);
}

// A CMYK file has four components, and Load must refuse it with the bad data code. The assert on
// convert makes sure that the file was made, so that the refusal is not merely that of a missing
// file.
TEST(JpegFileTest, FourComponentFileIsNotRead) {
    CImageDir dir;
    CDibBMP source;
    ASSERT_TRUE(source.SetDib(TestPicture(16, 16, 24)));
    WritePpm(dir.Path("source.ppm"), source);
    ASSERT_TRUE(
        RunTool("convert " + dir.Path("source.ppm") + " -colorspace CMYK " + dir.Path("cmyk.jpg")));
    CDibBMP dib;
    EXPECT_FALSE(dib.Load(dir.Path("cmyk.jpg")));
    EXPECT_EQ(dib.m_nError, kDibErrBadData);
}
}  // namespace
