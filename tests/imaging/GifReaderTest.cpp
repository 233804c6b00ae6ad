// Reading GIF files: files made by other programs (ImageMagick, giflib's gifbuild), extensions
// before the image, truncated files, and hostile ones.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "imaging/DibBMP.h"
#include "tests/imaging/GifTestCodes.h"
#include "tests/imaging/ImageFixture.h"

namespace {

using gif_codes::Bytes;

void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// GIF stores 16-bit numbers low byte first: 400 (0x0190) becomes 0x90, 0x01.
Bytes U16(int v) {
    return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
}

// Signature and logical screen; with `tableBits` a global colour table of greys follows.
Bytes Header(int width, int height, int tableBits = 0, const char* signature = "GIF89a") {
    // Copies exactly six characters, so `signature` must have at least that many.
    Bytes b(signature, signature + 6);
    Append(b, U16(width));
    Append(b, U16(height));
    // Bit 7 says that a table follows and the low three bits hold its size in bits less one: 8
    // bits give 0x87, for 256 entries.
    b.push_back(tableBits > 0 ? static_cast<uint8_t>(0x80 | (tableBits - 1)) : 0);
    b.push_back(0);
    b.push_back(0);
    // Greys spread evenly from black to white: 2 bits give 0, 85, 170, 255. With no table the loop
    // does not run, which also keeps the division by (1 << 0) - 1 = 0 from happening.
    for (int i = 0; i < (tableBits > 0 ? 1 << tableBits : 0); ++i) {
        b.insert(b.end(), 3, static_cast<uint8_t>(i * 255 / ((1 << tableBits) - 1)));
    }
    return b;
}

// Ten bytes: the separator, left and top as zeros, the size and the flags. Flags of 0x87 announce
// a local table of 256 colours, which the caller has to append.
Bytes Descriptor(int width, int height, uint8_t flags = 0) {
    Bytes b{0x2C, 0, 0, 0, 0};
    Append(b, U16(width));
    Append(b, U16(height));
    b.push_back(flags);
    return b;
}

// A whole file: header with a 1-bit grey table, one image of these codes, trailer.
Bytes OneImage(int width, int height, const std::vector<int>& codes, int minCodeSize = 2) {
    // The table has two colours although the codes start from a minimum size of 2, the smallest
    // that GIF allows. Callers therefore keep to the values 0 and 1.
    Bytes b = Header(width, height, 1);
    Append(b, Descriptor(width, height));
    b.push_back(static_cast<uint8_t>(minCodeSize));
    Append(b, gif_codes::WriteCodes(minCodeSize, codes));
    b.push_back(0x00);
    b.push_back(0x3B);
    return b;
}

// Loads `bytes` as a GIF file; false when no image was read.
bool LoadBytes(const CImageDir& dir, const Bytes& bytes, CDibBMP& dib) {
    // Each call overwrites the same in.gif, so a test can try thousands of variants in one folder.
    WriteBytes(dir.Path("in.gif"), bytes);
    return dib.Load(dir.Path("in.gif"));
}

// Picture row y (top row 0) as one value per pixel.
Bytes PictureRow(const CDibBMP& dib, int y) {
    // For indexed pictures only: at 24 bits `perByte` would be 0 and the division below would
    // fail.
    Bytes values(dib.m_nWidth);
    const uint8_t* row = dib.m_pBits + std::size_t(dib.m_nRowBytes) * (dib.m_nHeight - 1 - y);
    const int bits = dib.m_nBitCount;
    for (int x = 0; x < dib.m_nWidth; ++x) {
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 is in byte 1 with a shift
        // of (2 - 1 - 1) * 4 = 0, the low half; x = 2 is shifted by 4.
        values[x] = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
    }
    return values;
}

// ImageMagick's own decoding of the first image of a file, top-down RGB.
Bytes DecodedByImageMagick(const CImageDir& dir, const std::string& path) {
    // "[0]" picks the first image of the file and "-depth 8" gives one byte per sample, which
    // matches the layout of TopDownRgb.
    EXPECT_TRUE(RunTool("convert '" + path + "[0]' -depth 8 rgb:" + dir.Path("im.rgb")));
    return ReadBytes(dir.Path("im.rgb"));
}

// Letters stand for table indices in the order of the map, so "abcda" is 0 1 2 3 0. The first
// image is smaller than the screen and lies at 1,1; the second must not be what gets loaded.
const char kLocalTableText[] = R"(screen width 8
screen height 6
screen colors 2
netscape loop 0

image
image left 1
image top 1
image map
	rgb 255 0 0 is a
	rgb 0 255 0 is b
	rgb 0 0 255 is c
	rgb 255 255 255 is d
end
image bits 5 by 3
abcda
bbbbb
dcbaa
plaintext
Hello
end
comment
a comment
end

image
image map
	rgb 10 20 30 is x
	rgb 40 50 60 is y
end
image bits 2 by 2
xy
yx
)";

// Nine rows give each of the four interlace passes something to do: rows 0 and 8, then 4, then 2
// and 6, then 1, 3, 5 and 7. The text lists them in display order. Only rows 3 and 8 are alike, so
// a row put in the wrong place shows up.
const char kInterlacedText[] = R"(screen width 3
screen height 9
screen map
	rgb 10 20 30 is x
	rgb 40 50 60 is y
end

image
image interlaced
image bits 3 by 9
xyx
yyy
xxx
yxy
xxy
yxx
xyy
yyx
yxy
)";

}  // namespace

TEST(GifReaderTest, FilesOfOtherProgramsAreReadAsTheyDecodeThem) {
    CImageDir dir;
    struct Case {
        const char* name;
        std::string make;  // makes out.gif in the folder
        int width, height, bits;
    };
    // All cases write this one file, so each must be loaded and compared before the next command
    // runs.
    const std::string out = dir.Path("out.gif");
    // The fixed seed makes the random picture repeatable.
    const std::string plasma = "convert -seed 7 -size 97x61 plasma:fractal -colors 256 ";
    std::ofstream(dir.Path("lct.txt")) << kLocalTableText;
    std::ofstream(dir.Path("interlaced.txt")) << kInterlacedText;
    // The bit counts are those of the DIB, not of the GIF table: 7 colours need 3 bits and load as
    // 4. Interlaced heights of 1 and 3 leave some passes without rows, 5 is enough for all four.
    // cases[8] and cases[9] are used again by position below, so a new case belongs at the end.
    const Case cases[] = {
        {"256 colours", plasma + out, 97, 61, 8},
        {"interlaced", plasma + "-interlace GIF " + out, 97, 61, 8},
        {"interlaced, 1 row", "convert -seed 5 -size 6x1 plasma: -colors 7 -interlace GIF " + out,
         6, 1, 4},
        {"interlaced, 3 rows", "convert -seed 5 -size 6x3 plasma: -colors 7 -interlace GIF " + out,
         6, 3, 4},
        {"interlaced, 5 rows", "convert -seed 5 -size 6x5 plasma: -colors 7 -interlace GIF " + out,
         6, 5, 4},
        {"87a", "convert -seed 7 -size 40x30 plasma:fractal -colors 256 GIF87:" + out, 40, 30, 8},
        {"two colours", "convert -size 33x9 pattern:checkerboard -monochrome " + out, 33, 9, 1},
        // The first of two images, placed inside a larger screen: its own size counts.
        {"first of two images",
         "convert \\( -seed 3 -size 7x5 plasma:fractal -colors 16 -repage 30x20+4+3 \\) \\( "
         "-size 30x20 xc:green -repage 30x20+0+0 \\) " +
             out,
         7, 5, 4},
        // No global table; the image's own table of 2 bits, an application extension before
        // it and a plain-text extension and a second image after it.
        {"local colour table", "sh -c 'gifbuild " + dir.Path("lct.txt") + " > " + out + "'", 5, 3,
         4},
        {"interlaced by gifbuild",
         "sh -c 'gifbuild " + dir.Path("interlaced.txt") + " > " + out + "'", 3, 9, 1},
    };
    for (const Case& c : cases) {
        // Stops on failure, since out.gif could still hold the picture of the case before.
        ASSERT_TRUE(RunTool(c.make)) << c.name;
        CDibBMP dib;
        ASSERT_TRUE(dib.Load(out)) << c.name;
        EXPECT_EQ(dib.m_nWidth, c.width) << c.name;
        EXPECT_EQ(dib.m_nHeight, c.height) << c.name;
        EXPECT_EQ(dib.m_nBitCount, c.bits) << c.name;
        EXPECT_EQ(TopDownRgb(dib), DecodedByImageMagick(dir, out)) << c.name;
    }

    // The gifbuild pictures as their text gives them.
    CDibBMP local;
    // The loop left the file of the last case in out.gif, so this one has to be made again.
    ASSERT_TRUE(RunTool(cases[8].make));
    ASSERT_TRUE(local.Load(out));
    EXPECT_EQ(PictureRow(local, 0), (Bytes{0, 1, 2, 3, 0}));
    EXPECT_EQ(PictureRow(local, 2), (Bytes{3, 2, 1, 0, 0}));
    CDibBMP interlaced;
    ASSERT_TRUE(RunTool(cases[9].make));
    ASSERT_TRUE(interlaced.Load(out));
    // The text of the interlaced picture with x as 0 and y as 1, top row first.
    const Bytes rows[] = {{0, 1, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 1}, {0, 0, 1},
                          {1, 0, 0}, {0, 1, 1}, {1, 1, 0}, {1, 0, 1}};
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(PictureRow(interlaced, y), rows[y]) << y;
    }
}

TEST(GifReaderTest, SignatureAfterA128BytePrefix) {
    CImageDir dir;
    ASSERT_TRUE(
        RunTool("convert -seed 7 -size 31x17 plasma:fractal -colors 64 " + dir.Path("plain.gif")));
    // The signature may stand at offset 128 as well as at 0; the filler bytes themselves are not
    // looked at here, only stepped over.
    Bytes prefixed(128, 'M');
    Append(prefixed, ReadBytes(dir.Path("plain.gif")));
    CDibBMP dib;
    ASSERT_TRUE(LoadBytes(dir, prefixed, dib));
    EXPECT_EQ(TopDownRgb(dib), DecodedByImageMagick(dir, dir.Path("plain.gif")));

    // Neither at 0 nor at 128.
    prefixed.insert(prefixed.begin(), 'M');
    // With one more byte in front the signature is at 129, and a reader that searched for it
    // anywhere would wrongly succeed.
    EXPECT_FALSE(LoadBytes(dir, prefixed, dib));
}

TEST(GifReaderTest, ExtensionsAndStrayBytesBeforeTheImageAreSkipped) {
    CImageDir dir;
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(9, 5, 4)));
    ASSERT_TRUE(dib.Save(dir.Path("plain.gif")));
    Bytes file = ReadBytes(dir.Path("plain.gif"));
    // The graphic control block marks index 3 as transparent, which must not alter the DIB. The
    // block with the unknown label holds 0x2C, the image separator, as data: a reader that scanned
    // for it instead of skipping by count would start an image there. The stray 0x3B is the
    // trailer code, and reading has to go on past it.
    const Bytes extensions = {
        0x21, 0xF9, 0x04, 0x01, 0x0A, 0x00, 0x03, 0x00,                    // graphic control
        0x21, 0x01, 0x0C, 1,    2,    3,    4,    5,    6,   7,   8,   9,  // plain text
        10,   11,   12,   0x02, 'H',  'i',  0x00,                          //
        0x21, 0xFF, 0x0B, 'N',  'E',  'T',  'S',  'C',  'A', 'P', 'E', '2',
        '.',  '0',  0x03, 0x01, 0x00, 0x00, 0x00,  // application
        0x21, 0xFE, 0x03, 'a',  'b',  'c',  0x00,  // comment
        0x21, 0x99, 0x02, 0x2C, 0x2C, 0x00,        // unknown label
        0x3B, 0x42,                                // stray bytes
    };
    // 13 bytes of signature and screen, then 16 colours of 3 bytes: the insertion falls right
    // behind the global table, before the image that Save wrote.
    file.insert(file.begin() + 13 + 48, extensions.begin(), extensions.end());
    CDibBMP back;
    ASSERT_TRUE(LoadBytes(dir, file, back));
    EXPECT_EQ(back.m_hDib, dib.m_hDib);
}

TEST(GifReaderTest, TruncatedFileGivesTheRowsDecodedSoFar) {
    CImageDir dir;
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(23, 19, 8)));
    ASSERT_TRUE(dib.Save(dir.Path("whole.gif")));
    const Bytes file = ReadBytes(dir.Path("whole.gif"));
    // Signature and screen, 256 colours of 3 bytes, and the descriptor: 791 bytes. From there on
    // the size and colours are known, so Load succeeds even without a single code.
    const std::size_t descriptorEnd = 13 + 768 + 10;
    int lastRows = 0;
    // Tries every proper prefix, from the empty file to the one that lacks just the last byte.
    for (std::size_t n = 0; n < file.size(); ++n) {
        CDibBMP cut;
        const bool loaded = LoadBytes(dir, Bytes(file.begin(), file.begin() + n), cut);
        ASSERT_EQ(loaded, n >= descriptorEnd) << n;
        if (!loaded) {
            continue;
        }
        // Complete rows from the top, then nothing.
        int rows = 0;
        // Counts the rows that match from the top; the loop after it wants all others to be index
        // 0, so a row cut off halfway must not show its first pixels.
        while (rows < 19 && PictureRow(cut, rows) == PictureRow(dib, rows)) {
            ++rows;
        }
        for (int y = rows; y < 19; ++y) {
            EXPECT_EQ(PictureRow(cut, y), Bytes(23, 0)) << n << " row " << y;
        }
        // A longer prefix may never yield fewer rows than a shorter one.
        EXPECT_GE(rows, lastRows) << n;
        lastRows = rows;
    }
    // The final byte is not needed for a full picture.
    EXPECT_EQ(lastRows, 19);
}

TEST(GifReaderTest, HostileFilesGiveNoImageOrTheRowsSoFar) {
    CImageDir dir;
    // With a minimum code size of 2 the values are 0 to 3, so clear is 4, end is 5 and the first
    // string gets code 6.
    const int clear = 4, end = 5;

    // Codes past a full string table: 1, then each next code (a run one longer each time)
    // until 4096 strings exist, then the longest string again and again at 12 bits.
    std::vector<int> overflow{clear, 1};
    // A code equal to the next free one means the previous string plus its own first value. So 6
    // is two 1s, 7 is three, and code n is n - 4 of them. The strings add up to 4186 values by
    // code 95, more than the 4096 pixels of the 64 x 64 picture, so the rest runs past its end as
    // well as past the table.
    for (int next = 6; next < 4096; ++next) {
        overflow.push_back(next);
    }
    overflow.insert(overflow.end(), 3000, 4095);
    overflow.push_back(end);

    // `image` is what Load returns and `error` what the codec reports. They are separate because
    // damaged code data still leaves an image, with the error set beside it.
    struct Case {
        const char* name;
        Bytes file;
        bool image;
        int error;
    };
    // Takes `head` by value, so the caller's bytes stay as they were and calls can be nested.
    auto withBody = [](Bytes head, const Bytes& body) {
        Append(head, body);
        return head;
    };
    Bytes endless = Header(4, 4, 1);
    endless.push_back(0x21);
    endless.push_back(0xFE);
    // About 1 MB of full sub-blocks with no terminator, so the file ends inside the comment. The
    // filler is 0x21, the extension introducer, which would start new extensions if the reader
    // lost count.
    for (int i = 0; i < 4000; ++i) {
        endless.push_back(0xFF);
        endless.insert(endless.end(), 255, 0x21);
    }
    // 65535 x 65535 1-bit pixels are 512 MiB: refused even when the file could be that large.
    Bytes huge = withBody(Header(1, 1, 1), Descriptor(65535, 65535));
    huge.push_back(2);
    // 1600 blocks of 256 bytes make the 400 KiB. The picture would need 65535 rows of 8192 bytes.
    for (int i = 0; i < 1600; ++i) {
        huge.push_back(0xFF);
        huge.insert(huge.end(), 255, 0);
    }

    Bytes shortTable = Header(4, 4, 8);
    // Leaves 767 of the 768 table bytes.
    shortTable.pop_back();

    // Faults before the end of the descriptor and its table, and sizes that are refused, give no
    // image. Once those are read, a bad minimum code size or absent data gives an image together
    // with kDibErrBadData.
    const Case cases[] = {
        {"empty", {}, false, kDibErrBadData},
        {"no signature", withBody({'G', 'I', 'X'}, Bytes(200, 0)), false, kDibErrBadData},
        {"screen only", Header(4, 4), false, kDibErrBadData},
        {"short global table", shortTable, false, kDibErrBadData},
        {"block terminator before the image", withBody(Header(4, 4, 1), {0x00}), false,
         kDibErrBadData},
        {"trailer only", withBody(Header(4, 4, 1), {0x3B}), false, kDibErrBadData},
        {"short descriptor", withBody(Header(4, 4, 1), {0x2C, 0, 0, 0, 0, 4}), false,
         kDibErrBadData},
        {"short local table", withBody(Header(4, 4, 1), withBody(Descriptor(4, 4, 0x87), {1, 2})),
         false, kDibErrBadData},
        {"zero width", OneImage(0, 4, {clear, 0, end}), false, kDibErrBadData},
        {"zero height", OneImage(4, 0, {clear, 0, end}), false, kDibErrBadData},
        {"65535 x 65535 in 34 bytes", OneImage(65535, 65535, {clear, 0, end}), false,
         kDibErrTooLarge},
        {"65535 x 65535 in 400 KiB", huge, false, kDibErrTooLarge},
        {"endless comment sub-blocks", endless, false, kDibErrBadData},
        {"string table overflow", OneImage(64, 64, overflow), true, kDibOk},
        {"minimum code size 1", OneImage(4, 4, {clear, 1, end}, 1), true, kDibErrBadData},
        {"minimum code size 9", OneImage(4, 4, {512, 1, end}, 9), true, kDibErrBadData},
        {"minimum code size 255", withBody(Header(4, 4, 1), withBody(Descriptor(4, 4), {255, 0})),
         true, kDibErrBadData},
        {"no data", withBody(Header(4, 4, 1), Descriptor(4, 4)), true, kDibErrBadData},
    };
    for (const Case& c : cases) {
        CDibBMP dib;
        EXPECT_EQ(LoadBytes(dir, c.file, dib), c.image) << c.name;
        // Read after failed loads too, so the codec must stay in place when Load returns false.
        EXPECT_EQ(dib.m_pCodec->m_nError, c.error) << c.name;
    }

    CDibBMP full;
    ASSERT_TRUE(LoadBytes(dir, OneImage(64, 64, overflow), full));
    for (int y = 0; y < 64; ++y) {
        // All strings consist of 1s, so any other value would mean a wrong string or a row left
        // unfilled.
        EXPECT_EQ(PictureRow(full, y), Bytes(64, 1)) << y;
    }

    // Two rows, then code 15 while 11 is the next: the two rows stay.
    CDibBMP damaged;
    // The six values after the clear code fill two rows of three. The first defines no string and
    // the other five define 6 to 10, which is why 11 is next. Codes are 4 bits wide by then, so 15
    // can be written. The valid 1 behind it must not reach row 2.
    ASSERT_TRUE(LoadBytes(dir, OneImage(3, 4, {clear, 1, 0, 1, 0, 1, 0, 15, 1, end}), damaged));
    EXPECT_EQ(damaged.m_pCodec->m_nError, kDibErrBadData);
    EXPECT_EQ(PictureRow(damaged, 0), (Bytes{1, 0, 1}));
    EXPECT_EQ(PictureRow(damaged, 1), (Bytes{0, 1, 0}));
    EXPECT_EQ(PictureRow(damaged, 2), (Bytes{0, 0, 0}));
}

TEST(GifReaderTest, ImageWithoutAnyColourTableGetsGreys) {
    CImageDir dir;
    // Neither the screen nor the descriptor announces a table here.
    Bytes file = Header(2, 1);
    Append(file, Descriptor(2, 1));
    file.push_back(2);
    Append(file, gif_codes::WriteCodes(2, {4, 0, 1, 5}));
    // Ends the sub-blocks; the file stops without a trailer and still has to load.
    file.push_back(0x00);
    CDibBMP dib;
    ASSERT_TRUE(LoadBytes(dir, file, dib));
    // Index 1 is full white, so the substitute greys run over two entries, although the minimum
    // code size of 2 would allow four.
    EXPECT_EQ(TopDownRgb(dib), (Bytes{0, 0, 0, 255, 255, 255}));
}
