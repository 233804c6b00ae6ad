// BMP files and headerless DIB files: round trips, the file header, short headers, missing
// fields, and files written by ImageMagick.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/DibBMP.h"
#include "tests/imaging/ImageFixture.h"

namespace {
// Builds the 14 bytes that stand before the info header; the reserved bytes at 6 to 9 stay 0. The
// pixel offset counts from the start of the file, so it includes these 14 bytes. Several tests
// pass a file size of 0 and still expect the image to load.
std::vector<uint8_t> FileHeader(uint32_t fileSize, uint32_t pixelOffset) {
    std::vector<uint8_t> h(14, 0);
    h[0] = 'B';
    h[1] = 'M';
    PutLE32(h.data() + 2, fileSize);
    PutLE32(h.data() + 10, pixelOffset);
    return h;
}

TEST(BmpFileTest, RoundTripOfEveryBitCount) {
    CImageDir dir;
    for (int bits : {1, 4, 8, 24}) {
        CDibBMP dib;
        const DibBlock block = TestPicture(13, 7, bits);
        ASSERT_TRUE(dib.SetDib(block));
        const std::string path = dir.Path("r" + std::to_string(bits) + ".bmp");
        ASSERT_TRUE(dib.Save(path)) << bits;

        const std::vector<uint8_t> file = ReadBytes(path);
        // The table has 2, 16 or 256 entries of four bytes, and 24-bit images have none. The pixel
        // offset checked below is therefore 62, 118, 1078 or 54.
        const uint32_t n = bits <= 8 ? 1u << bits : 0;
        ASSERT_EQ(file.size(), 14 + block.size());
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(GetLE32(file.data() + 2), file.size());
        EXPECT_EQ(GetLE32(file.data() + 6), 0u);
        EXPECT_EQ(GetLE32(file.data() + 10), 14 + 40 + 4 * n);
        // The block goes to the file as it is in memory, directly after the file header, which is
        // why loading it again can give an equal block.
        EXPECT_TRUE(std::equal(block.begin(), block.end(), file.begin() + 14));

        CDibBMP back;
        ASSERT_TRUE(back.Load(path)) << bits;
        EXPECT_EQ(back.m_hDib, block);
        EXPECT_STREQ(back.m_pszFormat.c_str(), "BMP");
        EXPECT_EQ(back.m_nFileType, kDibFileBmp);
        EXPECT_EQ(back.m_pszPath, path);
    }
    EXPECT_EQ(dir.Names().size(), 4u);  // no temporary file left
}

// The bare file starts with the info header and has no BM mark or pixel offset, so the place of
// the pixels has to follow from the header and the table.
TEST(BmpFileTest, HeaderlessDibFileLoads) {
    CImageDir dir;
    const DibBlock block = TestPicture(9, 4, 8);
    WriteBytes(dir.Path("bare.dib"), block);
    CDibBMP dib;
    ASSERT_TRUE(dib.Load(dir.Path("bare.dib")));
    EXPECT_EQ(dib.m_hDib, block);
    EXPECT_STREQ(dib.m_pszFormat.c_str(), "DIB");
    EXPECT_EQ(dib.m_nFileType, kDibFileDib);

    // Saved as .dib it gets the file header of a BMP file.
    ASSERT_TRUE(dib.Save(dir.Path("saved.dib")));
    const std::vector<uint8_t> saved = ReadBytes(dir.Path("saved.dib"));
    ASSERT_EQ(saved.size(), 14 + block.size());
    EXPECT_EQ(saved[0], 'B');
    EXPECT_TRUE(std::equal(block.begin(), block.end(), saved.begin() + 14));
}

// A 4-bit 3 x 2 picture with a 12-byte header and three-byte table entries.
std::vector<uint8_t> CoreHeaderImage() {
    // The header takes 12 bytes, the table 16 x 3 = 48 and the two rows 4 bytes each, 68 in all.
    // Three 4-bit pixels need 12 bits, and a row is padded to four bytes.
    std::vector<uint8_t> bytes(12 + 48 + 8, 0);
    PutLE32(bytes.data(), 12);
    PutLE16(bytes.data() + 4, 3);
    PutLE16(bytes.data() + 6, 2);
    PutLE16(bytes.data() + 8, 1);
    PutLE16(bytes.data() + 10, 4);
    // Each channel has its own range of values, so channels that are swapped or entries that are
    // shifted by a byte show up in the checks.
    for (int i = 0; i < 16; ++i) {
        bytes[12 + 3 * i] = static_cast<uint8_t>(i);            // blue
        bytes[12 + 3 * i + 1] = static_cast<uint8_t>(100 + i);  // green
        bytes[12 + 3 * i + 2] = static_cast<uint8_t>(200 + i);  // red
    }
    // The bottom row comes first: its pixels are 1, 2, 3, and those of the row above are 15, 14,
    // 13. The low half of each second byte is padding. The rows start at 12 + 48 = 60.
    const uint8_t rows[8] = {0x12, 0x30, 0, 0, 0xFE, 0xD0, 0, 0};
    std::memcpy(bytes.data() + 60, rows, 8);
    return bytes;
}

// Loading turns the 12-byte header into one of 40 bytes and each three-byte entry into four with a
// zero at the end, so the block grows from 68 to 40 + 64 + 8 = 112 bytes. The pixel rows stay as
// they were.
void ExpectWidenedCoreImage(const CDibBMP& dib) {
    const DibHeader h = DibHeader::Read(dib.m_hDib.data());
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.height, 2);
    EXPECT_EQ(h.bitCount, 4);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_EQ(h.imageSize, 8u);
    EXPECT_EQ(h.colorsUsed, 16u);
    EXPECT_EQ(h.colorsImportant, 16u);
    // This must stop the function when it fails, because the loop and the pixel checks below read
    // from the block.
    ASSERT_EQ(dib.m_hDib.size(), 40u + 64 + 8);
    for (int i = 0; i < 16; ++i) {
        const uint8_t* e = dib.m_pColorTable + 4 * i;
        EXPECT_EQ(e[0], i);
        EXPECT_EQ(e[1], 100 + i);
        EXPECT_EQ(e[2], 200 + i);
        EXPECT_EQ(e[3], 0);
    }
    EXPECT_EQ(dib.m_pBits[0], 0x12);
    EXPECT_EQ(dib.m_pBits[4], 0xFE);
}

TEST(BmpFileTest, ShortHeaderIsWidenedWithAndWithoutFileHeader) {
    CImageDir dir;
    std::vector<uint8_t> core = CoreHeaderImage();
    WriteBytes(dir.Path("core.dib"), core);
    // The pixel offset is 74, which counts the short header and the three-byte entries as they are
    // in the file, not the wider ones they become in memory.
    std::vector<uint8_t> bmp = FileHeader(14 + core.size(), 14 + 12 + 48);
    bmp.insert(bmp.end(), core.begin(), core.end());
    WriteBytes(dir.Path("core.bmp"), bmp);
    for (const char* name : {"core.dib", "core.bmp"}) {
        CDibBMP dib;
        ASSERT_TRUE(dib.Load(dir.Path(name))) << name;
        ExpectWidenedCoreImage(dib);
    }
}

// Zero in these fields means that the reader works them out. Ten 8-bit pixels are padded to a row
// of 12 bytes, so three rows give 36, and 8 bits give 256 colours.
TEST(BmpFileTest, MissingSizeAndColourCountAreComputed) {
    CImageDir dir;
    DibBlock block = TestPicture(10, 3, 8);
    PutLE32(block.data() + 20, 0);  // image size
    PutLE32(block.data() + 32, 0);  // colours used
    std::vector<uint8_t> bmp = FileHeader(0, 14 + 40 + 1024);
    bmp.insert(bmp.end(), block.begin(), block.end());
    WriteBytes(dir.Path("zero.bmp"), bmp);
    CDibBMP dib;
    ASSERT_TRUE(dib.Load(dir.Path("zero.bmp")));
    EXPECT_EQ(DibHeader::Read(dib.m_hDib.data()).imageSize, 12u * 3);
    EXPECT_EQ(DibHeader::Read(dib.m_hDib.data()).colorsUsed, 256u);
    // The pixels are found after all 256 entries. Had the zero count been taken as no table, they
    // would start 1024 bytes too early.
    EXPECT_EQ(std::memcmp(dib.m_pBits, block.data() + 40 + 1024, 36), 0);
}

TEST(BmpFileTest, TwentyColourTableAndPixelsAfterIt) {
    CImageDir dir;
    DibBlock block = TestPicture(6, 2, 8);
    // Two rows of 8 bytes make the 16 pixel bytes. They are brought below 20 while they still lie
    // at 1064, before the erase moves them, so that no pixel points past the short table.
    for (int i = 0; i < 16; ++i) {
        block[40 + 1024 + i] %= 20;
    }
    PutLE32(block.data() + 32, 20);
    // Removes entries 20 to 255, which are 944 bytes, so the pixels move from 1064 to 40 + 80 =
    // 120. The reader must place them by the colour count in the header and not by the bit count.
    block.erase(block.begin() + 40 + 80, block.begin() + 40 + 1024);
    WriteBytes(dir.Path("twenty.dib"), block);
    CDibBMP dib;
    ASSERT_TRUE(dib.Load(dir.Path("twenty.dib")));
    EXPECT_EQ(dib.m_hDib, block);
    EXPECT_EQ(dib.m_hPalette.size(), 20u);
    EXPECT_EQ(dib.m_pBits, dib.m_hDib.data() + 40 + 80);
}

// Four rows of 24 bytes make 96. Without the last 30, the file ends 18 bytes into its third row;
// those 18 bytes are kept, and the block still gets its full size.
TEST(BmpFileTest, ShortPixelDataIsZeroPadded) {
    CImageDir dir;
    const DibBlock block = TestPicture(8, 4, 24);
    std::vector<uint8_t> bmp = FileHeader(0, 54);
    bmp.insert(bmp.end(), block.begin(), block.end() - 30);
    WriteBytes(dir.Path("short.bmp"), bmp);
    CDibBMP dib;
    ASSERT_TRUE(dib.Load(dir.Path("short.bmp")));
    ASSERT_EQ(dib.m_hDib.size(), block.size());
    EXPECT_TRUE(std::equal(block.begin(), block.end() - 30, dib.m_hDib.begin()));
    EXPECT_TRUE(
        std::all_of(dib.m_hDib.end() - 30, dib.m_hDib.end(), [](uint8_t b) { return b == 0; }));
}

// A negative height marks rows stored from the top. The loop writes the rows in reverse, so row 0
// of the file is row 2 of the block, and five pixels of 3 bytes are padded to 16. After loading,
// the whole block must be equal, with the height positive again.
TEST(BmpFileTest, TopDownFileIsTurnedBottomUp) {
    CImageDir dir;
    const DibBlock block = TestPicture(5, 3, 24);
    DibBlock topDown = block;
    PutLE32(topDown.data() + 8, static_cast<uint32_t>(-3));
    const std::size_t row = 16;
    for (int y = 0; y < 3; ++y) {
        std::memcpy(topDown.data() + 40 + row * y, block.data() + 40 + row * (2 - y), row);
    }
    WriteBytes(dir.Path("down.dib"), topDown);
    CDibBMP dib;
    ASSERT_TRUE(dib.Load(dir.Path("down.dib")));
    EXPECT_EQ(dib.m_hDib, block);
}

// Each case changes one field of a header that is otherwise good. Offsets count from the start of
// the info header, and 0x10000 added to one marks a 16-bit field. A 32-bit write of the planes at
// 12 would also set the bit count at 14 to 0, and the case would then test two faults.
TEST(BmpFileTest, HeadersThatAreNotReadGiveNoImage) {
    CImageDir dir;
    const struct {
        const char* what;
        uint32_t offset;
        uint32_t value;
        int error;
    } cases[] = {
        {"108-byte header", 0, 108, kDibErrBadData},
        {"124-byte header", 0, 124, kDibErrBadData},
        {"run-length compression", 16, 1, kDibErrBadData},
        {"16 bits per pixel", 14 | 0x10000, 16, kDibErrBadData},
        {"two planes", 12 | 0x10000, 2, kDibErrBadData},
        {"width 0", 4, 0, kDibErrTooLarge},
        {"width beyond 16 bits", 4, 70000, kDibErrTooLarge},
        {"65535 x 65535 pixels", 8, 65535, kDibErrTooLarge},
    };
    for (const auto& c : cases) {
        // The picture is as wide as 16 bits allow but only one row high, so it is within the limit
        // until a case raises the height to 65535. A width of 70000 cut to 16 bits would be 4464
        // and pass, so it must be checked before it is narrowed.
        DibBlock block = TestPicture(65535, 1, 24);
        if (c.offset & 0x10000) {
            PutLE16(block.data() + (c.offset & 0xFFFF), static_cast<uint16_t>(c.value));
        } else {
            PutLE32(block.data() + c.offset, c.value);
        }
        // Only the headers go to the file: nothing may depend on the pixel bytes being there.
        std::vector<uint8_t> bmp = FileHeader(0, 54);
        bmp.insert(bmp.end(), block.begin(), block.begin() + 40);
        WriteBytes(dir.Path("bad.bmp"), bmp);
        CDibBMP dib;
        EXPECT_FALSE(dib.Load(dir.Path("bad.bmp"))) << c.what;
        EXPECT_EQ(dib.m_nError, c.error) << c.what;
        EXPECT_FALSE(dib.m_bValid);
        EXPECT_TRUE(dib.m_hDib.empty());
    }
    CDibBMP dib;
    EXPECT_FALSE(dib.Load(dir.Path("missing.bmp")));
    EXPECT_EQ(dib.m_nError, kDibErrOpenRead);
}

// Read for a GIF, a bottom-up 24-bit file is reduced a few rows at a time as it is read: what is
// then saved is byte for byte what reading the file whole and saving it writes, whatever the
// file holds, and a file that is not reduced so comes in as Load reads it.
TEST(BmpFileTest, ReadForAGifSavesWhatReadingWholeSaves) {
    CImageDir dir;
    // The sizes are chosen by where the data ends. A row of 301 pixels takes 904 bytes, so 5000
    // bytes are five rows and 480 bytes of the sixth. 300 x 230 + 7 is 230 whole rows, two pixels
    // and one byte of a third pixel.
    const struct {
        const char* what;
        int width, height, bits;
        long pixelBytes;  // kept in the file; -1 for all
        bool topDown;
        bool reduced;  // whether the file comes in as 8 bits
    } cases[] = {
        {"one pixel", 1, 1, 24, -1, false, true},
        {"odd height, padded rows", 7, 3, 24, -1, false, true},
        {"rows over several pieces, some left over", 100, 450, 24, -1, false, true},
        {"rows wider than a piece", 12000, 5, 24, -1, false, true},
        {"ends within a row of the first piece", 301, 203, 24, 5000, false, true},
        {"ends in a later piece", 100, 450, 24, 300 * 230 + 7, false, true},
        {"no pixel bytes", 100, 450, 24, 0, false, true},
        {"top-down", 7, 3, 24, -1, true, false},
        {"8 bits", 9, 4, 8, -1, false, false},
    };
    for (const auto& c : cases) {
        DibBlock block = TestPicture(c.width, c.height, c.bits);
        if (c.topDown) {
            // Only the sign of the height changes and the rows stay in place, so the picture is
            // turned over. That does no harm, as both ways of loading read the same file.
            PutLE32(block.data() + 8, static_cast<uint32_t>(-c.height));
        }
        std::vector<uint8_t> bmp =
            FileHeader(0, static_cast<uint32_t>(14 + 40 + (c.bits == 8 ? 1024 : 0)));
        // At this point bmp holds just the file header, so this is the position of the first pixel
        // byte, 54 or 1078. It has to be taken before the block is added.
        const std::size_t header = bmp.size() + 40 + (c.bits == 8 ? 1024 : 0);
        bmp.insert(bmp.end(), block.begin(), block.end());
        if (c.pixelBytes >= 0) {
            bmp.resize(header + static_cast<std::size_t>(c.pixelBytes));
        }
        const std::string path = dir.Path("in.bmp");
        WriteBytes(path, bmp);

        CDibBMP whole;
        ASSERT_TRUE(whole.Load(path)) << c.what;
        CDibBMP forGif;
        ASSERT_TRUE(forGif.LoadForGif(path)) << c.what;
        EXPECT_EQ(forGif.m_nBitCount, c.reduced ? 8 : c.bits) << c.what;
        if (!c.reduced) {
            EXPECT_EQ(forGif.m_hDib, whole.m_hDib) << c.what;
        }
        // A GIF holds at most 256 colours, so the picture loaded whole is reduced here, during the
        // save, while the other was reduced during the load. Equal files show that both ways
        // choose the same colours and the same pixels.
        ASSERT_TRUE(whole.Save(dir.Path("whole.gif"))) << c.what;
        ASSERT_TRUE(forGif.Save(dir.Path("forgif.gif"))) << c.what;
        EXPECT_TRUE(ReadBytes(dir.Path("forgif.gif")) == ReadBytes(dir.Path("whole.gif")))
            << c.what;
    }
}

// Files that give no image give none read for a GIF either, for the same reason.
TEST(BmpFileTest, ReadForAGifFailsAsLoadFails) {
    CImageDir dir;
    const DibBlock block = TestPicture(20, 10, 24);
    // The file has 14 + 30 = 44 bytes and ends inside the 40-byte info header. The expected error
    // is taken from Load itself, so the two functions are compared with each other and not with a
    // fixed code.
    std::vector<uint8_t> bmp = FileHeader(0, 54);
    bmp.insert(bmp.end(), block.begin(), block.begin() + 30);
    WriteBytes(dir.Path("cut.bmp"), bmp);
    for (const std::string name : {"cut.bmp", "missing.bmp"}) {
        CDibBMP whole;
        EXPECT_FALSE(whole.Load(dir.Path(name)));
        CDibBMP forGif;
        EXPECT_FALSE(forGif.LoadForGif(dir.Path(name))) << name;
        EXPECT_EQ(forGif.m_nError, whole.m_nError) << name;
        EXPECT_FALSE(forGif.m_bValid);
    }
}

// ImageMagick writes each BMP and also decodes it to raw red, green, blue bytes from the top row
// down, 45 x 31 x 3 = 4185 of them. TopDownRgb gives the loaded picture in that order, so padding,
// row order and table lookups are all checked against another decoder.
TEST(BmpFileTest, FilesWrittenByImageMagickMatchItsOwnDecoding) {
    CImageDir dir;
    const std::string source = dir.Path("source.png");
    ASSERT_TRUE(RunTool("convert -size 45x31 gradient:red-blue -depth 8 -swirl 90 " + source));
    const struct {
        const char* options;
        int bits;
    } cases[] = {
        {"-type truecolor", 24},
        {"-colors 200 -type palette", 8},
        {"-colors 12 -type palette", 4},
        {"-monochrome", 1},
    };
    for (const auto& c : cases) {
        const std::string bmp = dir.Path("im" + std::to_string(c.bits) + ".bmp");
        const std::string rgb = dir.Path("im" + std::to_string(c.bits) + ".rgb");
        // The prefix bmp3 asks for the 40-byte header, since the longer headers of later BMP forms
        // are refused, and -compress none avoids run-length data, which is refused as well.
        ASSERT_TRUE(RunTool("convert " + source + " " + c.options + " -compress none bmp3:" + bmp));
        ASSERT_TRUE(RunTool("convert " + bmp + " -depth 8 rgb:" + rgb));
        CDibBMP dib;
        ASSERT_TRUE(dib.Load(bmp)) << c.options;
        // Shows that the options gave the bit count meant for the case: 200 colours need 8 bits,
        // and 12 fit in 4.
        EXPECT_EQ(dib.m_nBitCount, c.bits) << c.options;
        EXPECT_EQ(dib.m_nWidth, 45);
        EXPECT_EQ(dib.m_nHeight, 31);
        EXPECT_EQ(TopDownRgb(dib), ReadBytes(rgb)) << c.options;
    }
}
}  // namespace
