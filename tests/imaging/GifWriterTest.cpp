// GIF files as written: golden bytes of each bit count, round trips, the 256-colour reduction
// that saving a 24-bit image makes, and images a GIF file cannot hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/DibBMP.h"
#include "imaging/DitherQuantizer.h"
#include "tests/imaging/ImageFixture.h"
#include "tests/support/NoArrayMemory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An indexed picture from its values, top row first, with table entry i = triple(i).
DibBlock Picture(int width, int height, int bits, const Bytes& values,
                 uint8_t (*channel)(int entry, int c)) {
    uint8_t triples[kTripleBytes];
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            triples[3 * i + c] = channel(i, c);
        }
    }
    CDibCodec codec;
    DibBlock block = codec.CreateDib(width, height, triples, bits);
    DibLayout layout;
    EXPECT_TRUE(GetDibLayout(block, layout));
    const int perByte = 8 / bits;
    for (int y = 0; y < height; ++y) {
        uint8_t* row =
            block.data() + layout.bitsOffset + std::size_t{layout.rowBytes} * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            row[x / perByte] |=
                static_cast<uint8_t>(values[y * width + x] << ((perByte - 1 - x % perByte) * bits));
        }
    }
    return block;
}

uint8_t Channel(int entry, int c) {
    return static_cast<uint8_t>(entry * (16 + 8 * c) + 3 * c);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

Bytes Table(int entries) {
    Bytes table;
    for (int i = 0; i < entries; ++i) {
        for (int c = 0; c < 3; ++c) {
            table.push_back(Channel(i, c));
        }
    }
    return table;
}

// The comment extension in one sub-block of 42 bytes, and the trailer.
Bytes Tail() {
    const std::string tail = std::string("\x21\xFE\x2A") +
                             "This GIF file was created by a Brenlo app." +
                             std::string("\x00\x3B", 2);
    return Bytes(tail.begin(), tail.end());
}

Bytes Saved(const DibBlock& block) {
    CImageDir dir;
    CDibBMP dib;
    EXPECT_TRUE(dib.SetDib(block));
    EXPECT_TRUE(dib.Save(dir.Path("golden.gif")));
    EXPECT_EQ(dir.Names().size(), 1u);  // no temporary file left
    return ReadBytes(dir.Path("golden.gif"));
}

}  // namespace

TEST(GifWriterTest, GoldenBytesOfEachBitCount) {
    struct Case {
        const char* name;
        int width, height, bits;
        Bytes values;
        Bytes screen;  // width, height, flags, background, pixel shape
        Bytes image;   // descriptor flags, minimum code size, data sub-blocks, terminator
    };
    const Case cases[] = {
        // Codes 4 0 1 1 | 6 7 1 5: the fourth code is the first of 4 bits. The top row starts
        // with 0, and stays intact.
        {"1 bit",
         4,
         2,
         1,
         {0, 1, 1, 0, 1, 1, 1, 1},
         {0x04, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00},
         {0x00, 0x02, 0x04, 0x44, 0x62, 0x17, 0x05, 0x00}},
        // Codes 16 3 0 0 15 17, all of 5 bits.
        {"4 bits",
         2,
         2,
         4,
         {3, 0, 0, 15},
         {0x02, 0x00, 0x02, 0x00, 0xB3, 0x00, 0x00},
         {0x03, 0x04, 0x04, 0x70, 0x00, 0xF0, 0x22, 0x00}},
        // Codes 256 0 200 200 257, all of 9 bits.
        {"8 bits",
         3,
         1,
         8,
         {0, 200, 200},
         {0x03, 0x00, 0x01, 0x00, 0xF7, 0x00, 0x00},
         {0x07, 0x08, 0x06, 0x00, 0x01, 0x20, 0x43, 0x16, 0x10, 0x00}},
    };
    for (const Case& c : cases) {
        const Bytes descriptor{
            0x2C, 0, 0, 0, 0, static_cast<uint8_t>(c.width), 0, static_cast<uint8_t>(c.height), 0};
        const Bytes expected = Concat({{'G', 'I', 'F', '8', '9', 'a'},
                                       c.screen,
                                       Table(1 << c.bits),
                                       descriptor,
                                       c.image,
                                       Tail()});
        EXPECT_EQ(Saved(Picture(c.width, c.height, c.bits, c.values, Channel)), expected) << c.name;
    }
}

TEST(GifWriterTest, RoundTripOfEveryIndexedBitCount) {
    CImageDir dir;
    for (int bits : {1, 4, 8}) {
        for (auto [w, h] : {std::pair{1, 1}, std::pair{13, 7}, std::pair{640, 480}}) {
            const DibBlock block = TestPicture(w, h, bits);
            CDibBMP dib;
            ASSERT_TRUE(dib.SetDib(block));
            const std::string path = dir.Path("r.gif");
            ASSERT_TRUE(dib.Save(path)) << bits << " " << w;

            CDibBMP back;
            ASSERT_TRUE(back.Load(path)) << bits << " " << w;
            EXPECT_EQ(back.m_hDib, block) << bits << " " << w;
            EXPECT_EQ(back.m_pszFormat, "GIF");
            EXPECT_EQ(back.m_nFileType, kDibFileGif);
            EXPECT_EQ(back.m_pCodec->m_nError, kDibOk) << "the stream ends with its end code";
            // Another program's decoder sees the same picture.
            ASSERT_TRUE(RunTool("convert " + path + " -depth 8 rgb:" + dir.Path("r.rgb")));
            EXPECT_EQ(ReadBytes(dir.Path("r.rgb")), TopDownRgb(back)) << bits << " " << w;
        }
    }
}

TEST(GifWriterTest, SavingA24BitImageReducesItToTheFixedPalette) {
    CImageDir dir;
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(37, 11, 24)));
    const DibBlock original = dib.m_hDib;
    CDitherQuantizer quantizer(37, 11, original.data() + kDibHeaderSize);
    ASSERT_TRUE(quantizer.Run());

    ASSERT_TRUE(dib.Save(dir.Path("q.gif")));
    EXPECT_EQ(dib.m_nBitCount, 8);  // the image in memory is the reduced one now
    EXPECT_TRUE(dib.m_bValid);
    CDibBMP back;
    ASSERT_TRUE(back.Load(dir.Path("q.gif")));
    EXPECT_EQ(back.m_hDib, dib.m_hDib);
    EXPECT_EQ(back.m_nBitCount, 8);
    const uint8_t* table = back.m_pColorTable;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* rgb = CDitherQuantizer::Palette() + 3 * i;
        EXPECT_EQ(table[4 * i], rgb[2]);
        EXPECT_EQ(table[4 * i + 1], rgb[1]);
        EXPECT_EQ(table[4 * i + 2], rgb[0]);
    }
    for (int y = 0; y < 11; ++y) {
        EXPECT_EQ(
            std::memcmp(back.m_pBits + y * back.m_nRowBytes,
                        quantizer.Output() + y * quantizer.OutputRowBytes(), back.m_nRowBytes),
            0)
            << y;
    }
}

TEST(GifWriterTest, OnlyA24BitImageIsQuantized) {
    for (int bits : {1, 4, 8}) {
        CDibBMP dib;
        ASSERT_TRUE(dib.SetDib(TestPicture(5, 5, bits)));
        EXPECT_TRUE(dib.m_pCodec->QuantizeTo8Bit().empty()) << bits;
        EXPECT_EQ(dib.m_pCodec->m_nError, kDibOk) << bits;
    }
}

TEST(GifWriterTest, AQuantizerWithoutMemoryIsReportedByItsCodeAndWritesNothing) {
    CImageDir dir;
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(9, 7, 24)));
    const DibBlock before = dib.m_hDib;
    {
        CNoArrayMemory noMemory;
        EXPECT_FALSE(dib.Save(dir.Path("q.gif")));
    }
    EXPECT_EQ(dib.m_nError, kDibErrQuantize);
    // The text that the callers show in their box.
    EXPECT_STREQ(CDibCodec::ErrorText(dib.m_nError), "Error quantizing image.");
    EXPECT_EQ(dib.m_hDib, before);
    EXPECT_EQ(dib.m_nBitCount, 24);
    EXPECT_TRUE(dir.Names().empty());
}

TEST(GifWriterTest, ImagesAGifCannotHoldWriteNothing) {
    CImageDir dir;
    CDibCodec codec;
    DibBlock wide = TestPicture(4, 4, 8);
    PutLE32(wide.data() + 4, 70000);  // width beyond 16 bits (and beyond the block)
    DibBlock big = codec.CreateDib(1, 1, nullptr, 24);
    const DibBlock blocks[] = {{}, TestPicture(3, 3, 24), wide, big};
    for (const DibBlock& block : blocks) {
        EXPECT_FALSE(codec.WriteGifFile(dir.Path("no.gif"), block));
    }
    EXPECT_TRUE(dir.Names().empty());

    // A file in the way is left as it was when nothing can be written.
    WriteBytes(dir.Path("keep.gif"), {1, 2, 3});
    EXPECT_FALSE(codec.WriteGifFile(dir.Path("keep.gif"), {}));
    EXPECT_EQ(ReadBytes(dir.Path("keep.gif")), (Bytes{1, 2, 3}));
    EXPECT_FALSE(codec.WriteGifFile(dir.Path("missing/x.gif"), TestPicture(3, 3, 8)));
}

namespace {
// A camera-like 24-bit picture: smooth light, sensor noise and hard edges, so that the dither
// carries errors of every size and the coder meets long and short strings and many table resets.
DibBlock CameraPicture(int width, int height) {
    CDibCodec codec;
    DibBlock block = codec.CreateDib(width, height, nullptr, 24);
    const std::size_t rowBytes = DibRowBytes(static_cast<uint32_t>(width), 24);
    uint32_t noise = 2463534242u;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = block.data() + kDibHeaderSize + rowBytes * y;
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            const int n = static_cast<int>(noise % 17) - 8;
            const bool frame = (x * 5 / width) % 2 == 1 && (y * 4 / height) % 2 == 0;
            const int base[3] = {(x * 200 / width + y * 55 / height) / (frame ? 3 : 1),
                                 (y * 230 / height) / (frame ? 2 : 1),
                                 (x + y) * 255 / (width + height)};
            for (int c = 0; c < 3; ++c) {
                const int v = base[c] + n;
                row[3 * x + c] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }
    return block;
}

uint64_t Fnv1a(const Bytes& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}
}  // namespace

// The whole file of a reduced 24-bit picture, byte for byte as this program has always written
// it: any change to the dither or the coder that alters one byte shows here.
TEST(GifWriterTest, ReducedCameraPicturesKeepTheirBytes) {
    struct Case {
        int width, height;
        std::size_t size;
        uint64_t digest;
    };
    const Case cases[] = {
        {1920, 1080, 771848, 12982884663552108226u},
        {301, 203, 28858, 5663881556993390037u},
        {7, 3, 867, 8990482513500864757u},
    };
    for (const Case& c : cases) {
        const Bytes file = Saved(CameraPicture(c.width, c.height));
        EXPECT_EQ(file.size(), c.size) << c.width;
        EXPECT_EQ(Fnv1a(file), c.digest) << c.width;
    }
}
