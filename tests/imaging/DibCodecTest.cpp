// The packed block: file types by name, CreateDib, colour counts, palettes, colour triples,
// the description fields and the 24-bit conversion.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/DibBMP.h"
#include "tests/imaging/ImageFixture.h"

namespace {
// Only the last three characters count, in upper or lower case, and no dot is needed, so xjpg is a
// JPEG. The name a.jpeg ends in peg and is unknown, and a path shorter than three characters must
// not be read before its start.
TEST(DibCodecTest, FileTypeComesFromTheLastThreeCharacters) {
    const struct {
        const char* path;
        int type;
    } cases[] = {
        {"a.bmp", kDibFileBmp},     {"a.GIF", kDibFileGif},      {"a.jpg", kDibFileJpg},
        {"a.JPG", kDibFileJpg},     {"a.JpG", kDibFileJpg},      {"xjpg", kDibFileJpg},
        {"a.Png", kDibFilePng},     {"/x.y/a.dib", kDibFileDib}, {"a.jpeg", kDibFileUnknown},
        {"a.txt", kDibFileUnknown}, {"pg", kDibFileUnknown},     {"", kDibFileUnknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CDibCodec::GetFileType(c.path), c.type) << c.path;
    }
}

// A bit count is raised to the next of 1, 4, 8 and 24: 2 becomes 4 and 5 becomes 8. Zero becomes
// 1, and anything above 8 becomes 24, even 32.
TEST(DibCodecTest, CreateDibNormalisesTheBitCountAndFillsTheHeader) {
    const struct {
        int asked, made;
    } cases[] = {{0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 24}, {16, 24}, {32, 24}};
    uint8_t triples[kTripleBytes];
    for (int i = 0; i < 256; ++i) {
        triples[3 * i] = static_cast<uint8_t>(i);          // red
        triples[3 * i + 1] = static_cast<uint8_t>(i + 1);  // green
        triples[3 * i + 2] = static_cast<uint8_t>(i + 2);  // blue
    }
    CDibCodec codec;
    for (const auto& c : cases) {
        const DibBlock block = codec.CreateDib(5, 3, triples, c.asked);
        const DibHeader h = DibHeader::Read(block.data());
        const uint32_t n = c.made <= 8 ? 1u << c.made : 0;
        // Rows are rounded up to whole 32-bit words. Five pixels take 4 bytes at 1 or 4 bits, 8
        // bytes at 8 bits and 16 bytes at 24 bits.
        const uint32_t rowBytes = ((5 * c.made + 31) / 32) * 4;
        EXPECT_EQ(h.bitCount, c.made) << c.asked;
        EXPECT_EQ(h.size, 40u);
        EXPECT_EQ(h.width, 5);
        EXPECT_EQ(h.height, 3);
        EXPECT_EQ(h.planes, 1);
        EXPECT_EQ(h.compression, 0u);
        EXPECT_EQ(h.imageSize, rowBytes * 3);
        EXPECT_EQ(h.colorsUsed, n);
        EXPECT_EQ(h.colorsImportant, n);
        ASSERT_EQ(block.size(), 40 + 4 * n + rowBytes * 3);
        if (n > 0) {
            // Triple i (red, green, blue) becomes blue, green, red, 0.
            const uint8_t* last = block.data() + 40 + 4 * (n - 1);
            // The last entry comes from triple n - 1, whose blue is n - 1 + 2. With 256 colours
            // that is 257, which wraps to 1, and the cast wraps the expected value in the same
            // way.
            EXPECT_EQ(last[0], static_cast<uint8_t>(n + 1));
            EXPECT_EQ(last[1], static_cast<uint8_t>(n));
            EXPECT_EQ(last[2], static_cast<uint8_t>(n - 1));
            EXPECT_EQ(last[3], 0);
        }
    }
    // Width and height are 16-bit; nothing is allocated for more than an image may hold.
    EXPECT_EQ(DibHeader::Read(codec.CreateDib(65536 + 7, 2, nullptr, 8).data()).width, 7);
    // This would need about 12 GiB. The failure shows as an empty block with the reason in
    // m_nError, so callers must check for an empty block before they read a header from it.
    EXPECT_TRUE(codec.CreateDib(65535, 65535, nullptr, 24).empty());
    EXPECT_EQ(codec.m_nError, kDibErrTooLarge);
}

// A colour count in the header wins over the bit count, and zero means the full table, 256 for 8
// bits. Of 0x10014 only the low 16 bits, 0x14 = 20, are used. Long headers have four bytes per
// entry, so 20 colours take 80; short ones have no count and three bytes per entry, so 16 take 48.
TEST(DibCodecTest, ColourCountsOfLongAndShortHeaders) {
    uint8_t header[40] = {};
    PutLE32(header, 40);
    PutLE16(header + 14, 8);
    EXPECT_EQ(CDibCodec::NumColors(header), 256);
    PutLE32(header + 32, 20);
    EXPECT_EQ(CDibCodec::NumColors(header), 20);
    EXPECT_EQ(CDibCodec::ColorTableSize(header), 80);
    PutLE32(header + 32, 0x10014);  // handled as 16 bits
    EXPECT_EQ(CDibCodec::NumColors(header), 20);
    PutLE16(header + 14, 24);
    PutLE32(header + 32, 0);
    EXPECT_EQ(CDibCodec::NumColors(header), 0);

    uint8_t core[12] = {};
    PutLE32(core, 12);
    PutLE16(core + 10, 4);
    EXPECT_EQ(CDibCodec::NumColors(core), 16);
    EXPECT_EQ(CDibCodec::ColorTableSize(core), 48);
}

// A 24-bit block has no table, so it gets a fixed palette of 256 colours. The checked values fit
// an index split into 3, 3 and 2 bits: 9 is 1 + 8, a one in each 3-bit part, which gives 32 and
// 32, and 255 gives 7 x 32, 7 x 32 and 3 x 64.
TEST(DibCodecTest, PaletteFromTheTableOrTheRampFor24Bits) {
    CDibCodec codec;
    const DibPalette ramp = codec.CreateDibPalette(codec.CreateDib(2, 2, nullptr, 24));
    ASSERT_EQ(ramp.size(), 256u);
    EXPECT_EQ(ramp[9].red, 32);
    EXPECT_EQ(ramp[9].green, 32);
    EXPECT_EQ(ramp[9].blue, 0);
    EXPECT_EQ(ramp[255].red, 224);
    EXPECT_EQ(ramp[255].green, 224);
    EXPECT_EQ(ramp[255].blue, 192);

    DibBlock block = TestPicture(4, 2, 8);
    // The block keeps its 256 entries and only the count changes, so the palette size must come
    // from the count. Entry 3 starts 12 bytes into the table, with blue first and red at + 2.
    PutLE32(block.data() + 32, 20);
    const DibPalette twenty = codec.CreateDibPalette(block);
    ASSERT_EQ(twenty.size(), 20u);
    EXPECT_EQ(twenty[3].red, block[40 + 12 + 2]);
    EXPECT_EQ(twenty[3].blue, block[40 + 12]);

    // The checks go from the outside in, each with its own error: no bytes at all, fewer bytes
    // than a 40-byte header, and a header that gives another size than 40.
    EXPECT_TRUE(codec.CreateDibPalette({}).empty());
    EXPECT_EQ(codec.m_nError, kDibErrNoBlock);
    EXPECT_TRUE(codec.CreateDibPalette(DibBlock(20, 0)).empty());
    EXPECT_EQ(codec.m_nError, kDibErrNoHeader);
    PutLE32(block.data(), 108);
    EXPECT_TRUE(codec.CreateDibPalette(block).empty());
    EXPECT_EQ(codec.m_nError, kDibErrHeaderNot40);
}

TEST(DibCodecTest, ColourTriplesAndGreyRamp) {
    CDibCodec codec;
    DibBlock block = TestPicture(3, 3, 4);
    uint8_t triples[kTripleBytes];
    // Filled with a value other than zero, so that the zero found at triple 16 must have been
    // written by the call and was not there before.
    std::memset(triples, 0xAA, sizeof triples);
    ASSERT_EQ(codec.GetColorTriples(block, triples), 16);
    // The table holds blue, green, red, 0 and the triples hold red, green, blue, so entry 5, at 40
    // + 20, is read with its first and third bytes exchanged.
    EXPECT_EQ(triples[3 * 5], block[40 + 20 + 2]);
    EXPECT_EQ(triples[3 * 5 + 2], block[40 + 20]);
    EXPECT_EQ(triples[3 * 16], 0);  // beyond the table
    EXPECT_EQ(codec.GetColorTriples(TestPicture(3, 3, 24), triples), 0);

    CDibCodec::GreyTriples(triples);
    EXPECT_EQ(triples[3 * 200], 200);
    EXPECT_EQ(triples[3 * 200 + 1], 200);
    EXPECT_EQ(triples[3 * 200 + 2], 200);
}

// UpdateInfo derives the fields from the block, and SetDib leaves them filled. Thirteen 4-bit
// pixels are 52 bits, so a row takes 8 bytes. The pointers lead into m_hDib itself and hold only
// as long as that block is neither replaced nor resized.
TEST(DibCodecTest, UpdateInfoDescribesTheBlock) {
    CDibBMP dib;
    EXPECT_FALSE(dib.UpdateInfo());
    EXPECT_EQ(dib.m_nError, kDibErrNoBlock);

    ASSERT_TRUE(dib.SetDib(TestPicture(13, 5, 4)));
    EXPECT_EQ(dib.m_nWidth, 13);
    EXPECT_EQ(dib.m_nHeight, 5);
    EXPECT_EQ(dib.m_nPlanes, 1);
    EXPECT_EQ(dib.m_nBitCount, 4);
    EXPECT_EQ(dib.m_nColors, 16);
    EXPECT_EQ(dib.m_nRowBytes, 8);
    EXPECT_EQ(dib.m_nHeaderSize, 40);
    EXPECT_EQ(dib.m_rcImage.right, 13);
    EXPECT_EQ(dib.m_rcImage.bottom, 5);
    EXPECT_EQ(dib.m_pColorTable, dib.m_hDib.data() + 40);
    EXPECT_EQ(dib.m_pBits, dib.m_hDib.data() + 40 + 64);
    EXPECT_EQ(dib.m_hPalette.size(), 16u);
    EXPECT_EQ(dib.m_pCodec->m_pDib, &dib.m_hDib);
    EXPECT_EQ(dib.m_pCodec->m_nRowBytes, 8);

    ASSERT_TRUE(dib.SetDib(TestPicture(7, 2, 24)));
    EXPECT_EQ(dib.m_nColors, 0);
    // Without a table the pointer is null and the pixels follow the header directly, yet the
    // palette still has the 256 colours of the ramp.
    EXPECT_EQ(dib.m_pColorTable, nullptr);
    EXPECT_EQ(dib.m_pBits, dib.m_hDib.data() + 40);
    EXPECT_EQ(dib.m_hPalette.size(), 256u);

    // A header that promises more rows than the block holds is not described.
    DibBlock shortBlock = TestPicture(7, 2, 24);
    // One missing byte is enough. Load fills up a short BMP file with zeros, but SetDib refuses a
    // short block and also drops the picture that was set before.
    shortBlock.resize(shortBlock.size() - 1);
    EXPECT_FALSE(dib.SetDib(shortBlock));
    EXPECT_EQ(dib.m_nError, kDibErrNoAccess);
    EXPECT_FALSE(dib.m_bValid);
    EXPECT_TRUE(dib.m_hDib.empty());
}

// Nineteen pixels fill neither whole bytes at 1 bit nor at 4 bits, so the end of each row stops
// within a byte. The colours are read before the conversion, because it replaces the block and its
// table.
TEST(DibCodecTest, ConvertTo24BitLooksUpEveryPixel) {
    for (int bits : {1, 4, 8}) {
        CDibBMP dib;
        ASSERT_TRUE(dib.SetDib(TestPicture(19, 6, bits)));
        const std::vector<uint8_t> before = TopDownRgb(dib);
        ASSERT_TRUE(dib.ConvertTo24Bit()) << bits;
        EXPECT_EQ(dib.m_nBitCount, 24);
        EXPECT_EQ(dib.m_pColorTable, nullptr);
        EXPECT_EQ(TopDownRgb(dib), before) << bits;
    }
}

TEST(DibCodecTest, ConvertTo24BitTakesTheHighNibbleFirst) {
    CDibCodec codec;
    uint8_t triples[kTripleBytes] = {};
    triples[3 * 1] = 10;      // index 1: red 10
    triples[3 * 2 + 2] = 20;  // index 2: blue 20
    CDibBMP dib;
    DibBlock block = codec.CreateDib(2, 1, triples, 4);
    // The first pixel byte follows the header and 16 entries. In 0x12 the left pixel is the high
    // half, index 1, and the right one is index 2; the other order would exchange the two colours.
    block[40 + 64] = 0x12;
    ASSERT_TRUE(dib.SetDib(block));
    ASSERT_TRUE(dib.ConvertTo24Bit());
    const uint8_t expected[6] = {0, 0, 10, 20, 0, 0};  // blue, green, red of pixels 0 and 1
    EXPECT_EQ(std::memcmp(dib.m_pBits, expected, 6), 0);

    // An index beyond a short table gives black rather than bytes after it.
    DibBlock twenty = TestPicture(4, 1, 8);
    PutLE32(twenty.data() + 32, 2);
    // Leaves two entries, so the pixels start at 48 and the block has 52 bytes. Entry 200 would
    // lie at 40 + 800 = 840, far outside it. SetDib accepts such a pixel, so the conversion has to
    // compare the index with the table size.
    twenty.erase(twenty.begin() + 40 + 8, twenty.begin() + 40 + 1024);
    twenty[40 + 8] = 200;
    ASSERT_TRUE(dib.SetDib(twenty));
    ASSERT_TRUE(dib.ConvertTo24Bit());
    EXPECT_EQ(dib.m_pBits[0] | dib.m_pBits[1] | dib.m_pBits[2], 0);
}

TEST(DibCodecTest, UnknownFileTypeWritesNothing) {
    CImageDir dir;
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(4, 4, 24)));
    EXPECT_FALSE(dib.Save(dir.Path("a.jpeg")));
    EXPECT_EQ(dib.m_nError, kDibErrUnknownType);
    // No such file exists, yet the error is the unknown type and not a failed open, so the type is
    // checked first. The empty directory shows that the refused save did not create a file either.
    EXPECT_FALSE(dib.Load(dir.Path("a.jpeg")));
    EXPECT_EQ(dib.m_nError, kDibErrUnknownType);
    EXPECT_TRUE(dir.Names().empty());
}
}  // namespace
