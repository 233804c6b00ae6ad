// PNG files: round trips of every bit count with the file's form checked, palette files of 1, 4
// and 8 bits and the other kinds ImageMagick writes, and files rewritten by libpng's pngfix.
#include <gtest/gtest.h>

#include "imaging/DibBMP.h"
#include "tests/imaging/ImageFixture.h"

namespace {
// The form fields of a PNG header, read from the raw bytes, so that the checks do not rest on the
// decoder under test.
struct PngForm {
    uint32_t width, height;
    int depth, colorType;
};

// Relies on IHDR being the first chunk, as PNG demands: 8 signature bytes, 4 of length and 4 of
// type put the width at offset 16, the height at 20, the depth at 24 and the colour type at 25. A
// file under 26 bytes gives all zeros, which match no case below.
PngForm ReadForm(const std::vector<uint8_t>& file) {
    if (file.size() < 26) {
        return {};
    }
    // PNG numbers are big-endian. The bytes are widened before the shift, since 128 or more
    // shifted by 24 would not fit a positive int.
    auto be32 = [&](std::size_t at) {
        return (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) |
               (uint32_t{file[at + 2]} << 8) | file[at + 3];
    };
    return {be32(16), be32(20), file[24], file[25]};
}

TEST(PngFileTest, RoundTripOfEveryBitCount) {
    CImageDir dir;
    // Palette pictures keep their bit count as the depth with colour type 3; 24 bits become colour
    // type 2, whose depth of 8 counts one channel.
    const struct {
        int bits, depth, colorType;
    } cases[] = {{1, 1, 3}, {4, 4, 3}, {8, 8, 3}, {24, 8, 2}};
    for (const auto& c : cases) {
        CDibBMP dib;
        const DibBlock block = TestPicture(29, 11, c.bits);
        ASSERT_TRUE(dib.SetDib(block));
        const std::string png = dir.Path("r" + std::to_string(c.bits) + ".png");
        const std::string rgb = dir.Path("r" + std::to_string(c.bits) + ".rgb");
        ASSERT_TRUE(dib.Save(png)) << c.bits;
        const PngForm form = ReadForm(ReadBytes(png));
        EXPECT_EQ(form.width, 29u);
        EXPECT_EQ(form.height, 11u);
        EXPECT_EQ(form.depth, c.depth) << c.bits;
        EXPECT_EQ(form.colorType, c.colorType) << c.bits;
        // Another program sees the same picture: red not swapped with blue, top row first.
        ASSERT_TRUE(RunTool("convert " + png + " -depth 8 rgb:" + rgb));
        EXPECT_EQ(ReadBytes(rgb), TopDownRgb(dib)) << c.bits;

        CDibBMP back;
        ASSERT_TRUE(back.Load(png)) << c.bits;
        EXPECT_EQ(back.m_hDib, block) << c.bits;
        EXPECT_STREQ(back.m_pszFormat.c_str(), "PNG");
    }
    // Four bit counts leave a .png and a .rgb each, so a ninth name would be a leftover of Save.
    EXPECT_EQ(dir.Names().size(), 8u);
}

TEST(PngFileTest, FilesWrittenByImageMagickMatchItsOwnDecoding) {
    CImageDir dir;
    const std::string source = dir.Path("source.png");
    ASSERT_TRUE(RunTool("convert -size 61x27 gradient:yellow-navy -depth 8 -swirl 120 " + source));
    // The bits are those Load must end with, not those of the file: 2-bit palette files and grey
    // ones of 1, 8 or 16 bits come out as 8, and true colour with 16-bit channels or alpha comes
    // out as 24.
    const struct {
        const char* options;
        int bits;
    } cases[] = {
        {"-monochrome -define png:color-type=3 -define png:bit-depth=1", 1},
        {"-colors 3 -define png:color-type=3 -define png:bit-depth=2", 8},
        {"-colors 14 -define png:color-type=3 -define png:bit-depth=4", 4},
        {"-colors 180 -define png:color-type=3 -define png:bit-depth=8", 8},
        {"-interlace PNG -colors 50 -define png:color-type=3 -define png:bit-depth=8", 8},
        {"-colorspace Gray -define png:color-type=0 -define png:bit-depth=8", 8},
        {"-colorspace Gray -define png:color-type=0 -define png:bit-depth=16", 8},
        {"-monochrome -define png:color-type=0 -define png:bit-depth=1", 8},
        {"-define png:color-type=2", 24},
        {"-interlace PNG -define png:color-type=2", 24},
        {"-depth 16 -define png:color-type=2", 24},
        {"-alpha set -channel A -fx 0.5 +channel -define png:color-type=6", 24},
    };
    for (const auto& c : cases) {
        const std::string png = dir.Path("im.png");
        const std::string rgb = dir.Path("im.rgb");
        ASSERT_TRUE(RunTool("convert " + source + " " + c.options + " " + png)) << c.options;
        // The reference drops the alpha channel without blending, so Load has to return the stored
        // colours untouched by the 0.5 alpha.
        ASSERT_TRUE(RunTool("convert " + png + " -alpha off -depth 8 rgb:" + rgb));
        CDibBMP dib;
        ASSERT_TRUE(dib.Load(png)) << c.options;
        EXPECT_EQ(dib.m_nBitCount, c.bits) << c.options;
        EXPECT_EQ(dib.m_nWidth, 61);
        EXPECT_EQ(dib.m_nHeight, 27);
        EXPECT_EQ(TopDownRgb(dib), ReadBytes(rgb)) << c.options;
    }
}

TEST(PngFileTest, PaletteFileKeepsItsBitCountAndPalette) {
    CImageDir dir;
    const std::string png = dir.Path("p4.png");
    // Four colours written as a 4-bit palette file.
    ASSERT_TRUE(
        RunTool("convert -size 8x4 xc:red xc:lime xc:blue xc:white +append "
                "-define png:color-type=3 -define png:bit-depth=4 " +
                png));
    CDibBMP dib;
    ASSERT_TRUE(dib.Load(png));
    ASSERT_EQ(dib.m_nBitCount, 4);
    // Four bits can index 16 colours, so the palette has to be full size although the picture uses
    // four.
    ASSERT_EQ(dib.m_hPalette.size(), 16u);
    // Entries beyond the file's palette are black; the used ones are the four colours.
    int found = 0;
    // The four conditions exclude each other, so an entry adds 1 at most and a black filler adds
    // 0.
    for (const DibPaletteEntry& e : dib.m_hPalette) {
        found += (e.red == 255 && e.green == 0 && e.blue == 0) +
                 (e.red == 0 && e.green == 255 && e.blue == 0) +
                 (e.red == 0 && e.green == 0 && e.blue == 255) +
                 (e.red == 255 && e.green == 255 && e.blue == 255);
    }
    EXPECT_EQ(found, 4);
}

TEST(PngFileTest, FileRewrittenByPngfixReadsTheSame) {
    CImageDir dir;
    for (int bits : {4, 24}) {
        CDibBMP dib;
        ASSERT_TRUE(dib.SetDib(TestPicture(40, 30, bits)));
        ASSERT_TRUE(dib.Save(dir.Path("ours.png")));
        // Checked, then written again with the smallest window and IDAT chunks of 100 bytes.
        ASSERT_TRUE(RunTool("pngfix " + dir.Path("ours.png")));
        // With such short chunks the compressed data can be spread over several, which Load has to
        // join.
        ASSERT_TRUE(RunTool("pngfix --optimize --max=100 --out=" + dir.Path("fixed.png") + " " +
                            dir.Path("ours.png")));
        CDibBMP back;
        ASSERT_TRUE(back.Load(dir.Path("fixed.png"))) << bits;
        EXPECT_EQ(back.m_hDib, dib.m_hDib) << bits;
    }
}
}  // namespace
