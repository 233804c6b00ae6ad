// Truncated, malformed and hostile files give no image with an error code, and never a crash;
// dimensions that cannot be held are refused before anything is allocated.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imaging/DibBMP.h"
#include "tests/imaging/ImageFixture.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/PeakMemory.h"

namespace {
// The extension in the name picks the format, and the file stays in the directory, so a test can
// load it by name or write altered bytes over it.
std::vector<uint8_t> SavedFile(const CImageDir& dir, const std::string& name, int bits) {
    CDibBMP dib;
    dib.SetDib(TestPicture(47, 23, bits));
    dib.Save(dir.Path(name));
    return ReadBytes(dir.Path(name));
}

// Writes the high byte first, the order of PNG: 70000 is 0x00011170 and gives 00 01 11 70. The
// vector must already reach at + 4, for nothing here makes it grow.
void PutBE32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it takes 12 bytes more
// than its data: IHDR with 13 bytes takes 25. The room is made first because PutBE32 and the
// copies write in place.
void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    const std::size_t start = png.size();
    png.resize(start + 12 + data.size());
    PutBE32(png, start, static_cast<uint32_t>(data.size()));
    std::copy(type, type + 4, png.begin() + start + 4);
    std::copy(data.begin(), data.end(), png.begin() + start + 8);
    // The CRC covers the type and the data but not the length. It has to be right, or a reader
    // could refuse the chunk for its checksum before it looks at the size under test.
    PutBE32(png, start + 8 + data.size(),
            static_cast<uint32_t>(crc32(0, png.data() + start + 4, 4 + data.size())));
}

// A PNG of a well-formed header of the given size (8-bit RGB), a few image bytes and the end.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr(13, 0);
    PutBE32(ihdr, 0, width);
    PutBE32(ihdr, 4, height);
    ihdr[8] = 8;
    ihdr[9] = 2;
    AppendChunk(png, "IHDR", ihdr);
    AppendChunk(png, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00});
    AppendChunk(png, "IEND", {});
    return png;
}

// 44 bytes: a header, then a text chunk whose length claims 2 GiB.
std::vector<uint8_t> PngHugeChunk() {
    std::vector<uint8_t> png = PngHeaderOnly(16, 16);
    // Keeps the 8-byte signature and the 25-byte IHDR chunk and drops the rest. The 11 bytes added
    // next give a length of 0x7FFFFFFF with only three data bytes behind it and no CRC.
    png.resize(33);
    const std::vector<uint8_t> chunk = {0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't', 'a', 0, 'b'};
    png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

// The JPEG with the size in its frame header replaced.
std::vector<uint8_t> JpegWithSize(std::vector<uint8_t> jpg, uint16_t width, uint16_t height) {
    // Looks for the marker FF C0 from just after the two-byte start marker. Behind it come a
    // 2-byte length and the 1-byte precision, so the height lies at i + 5 and the width at i + 7,
    // both high byte first. The loop bound keeps i + 8 inside the data, and without a marker the
    // bytes come back unchanged. The vector is a copy, so one source file serves several cases.
    for (std::size_t i = 2; i + 9 < jpg.size(); ++i) {
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            jpg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpg[i + 6] = static_cast<uint8_t>(height);
            jpg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    }
    return jpg;
}

// 30 bytes: file header and a 12-byte header claiming 65535 x 65535 pixels of 24 bits.
std::vector<uint8_t> HugeShortHeaderBmp() {
    std::vector<uint8_t> bmp(30, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLE32(bmp.data() + 2, 30);
    // Pixels would start at 26, after the 14-byte file header and the 12-byte header, which leaves
    // four bytes of them. A row of 65535 pixels takes 196605 bytes, padded to 196608, so the image
    // claimed is about 12 GiB.
    PutLE32(bmp.data() + 10, 26);
    PutLE32(bmp.data() + 14, 12);
    PutLE16(bmp.data() + 18, 65535);
    PutLE16(bmp.data() + 20, 65535);
    PutLE16(bmp.data() + 22, 1);
    PutLE16(bmp.data() + 24, 24);
    return bmp;
}

// Writes the bytes, loads them into an object that already holds a picture and checks that the
// error is the expected one and that no block, pixel pointer or valid flag of the old picture is
// left. The extension of the name decides which reader is tried.
void ExpectNoImage(const CImageDir& dir, const std::string& name, const std::vector<uint8_t>& bytes,
                   int error, const std::string& what) {
    WriteBytes(dir.Path(name), bytes);
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(4, 4, 8)));  // a previous image goes too
    EXPECT_FALSE(dib.Load(dir.Path(name))) << what;
    EXPECT_EQ(dib.m_nError, error) << what;
    EXPECT_FALSE(dib.m_bValid) << what;
    EXPECT_TRUE(dib.m_hDib.empty()) << what;
    EXPECT_EQ(dib.m_pBits, nullptr) << what;
}

TEST(BadInputTest, TruncatedFilesGiveNoImage) {
    CImageDir dir;
    for (const char* name : {"t.jpg", "t.png"}) {
        const std::vector<uint8_t> whole = SavedFile(dir, name, 24);
        // With more than 200 bytes, half the file is longer than the fixed cuts up to 33, so each
        // length in the list is a different cut.
        ASSERT_GT(whole.size(), 200u);
        // For the PNG, 8 bytes are the bare signature and 33 end exactly after the IHDR chunk.
        // Losing just the last byte must fail too, though almost all of the picture is there.
        for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{20},
                                   std::size_t{33}, whole.size() / 2, whole.size() - 1}) {
            ExpectNoImage(dir, name, {whole.begin(), whole.begin() + length}, kDibErrBadData,
                          std::string(name) + " cut to " + std::to_string(length));
        }
    }
    // A BMP that ends before its pixels still loads (zero rows); one that ends in its headers
    // or colour table does not.
    const std::vector<uint8_t> bmp = SavedFile(dir, "t.bmp", 8);
    // An 8-bit BMP has its pixels at 14 + 40 + 1024 = 1078. The cuts at 13 and 53 are one byte
    // short of the end of the file header and of the info header, and 1054 ends 24 bytes before
    // the end of the colour table.
    for (std::size_t length : {0, 1, 13, 30, 53, 54 + 1000}) {
        ExpectNoImage(dir, "t.bmp", {bmp.begin(), bmp.begin() + length}, kDibErrBadData,
                      "bmp cut to " + std::to_string(length));
    }
}

TEST(BadInputTest, SizesThatCannotBeHeldAreRefusedInBoundedMemory) {
    CImageDir dir;
    const std::vector<uint8_t> jpg = SavedFile(dir, "s.jpg", 24);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int error;
    } cases[] = {
        {"huge.bmp", HugeShortHeaderBmp(), kDibErrTooLarge},
        {"huge.png", PngHeaderOnly(65535, 65535), kDibErrTooLarge},
        {"wide.png", PngHeaderOnly(70000, 1), kDibErrBadData},  // beyond libpng's limit
        {"zero.png", PngHeaderOnly(0, 10), kDibErrBadData},
        {"huge.jpg", JpegWithSize(jpg, 65500, 65500), kDibErrTooLarge},
        {"zero.jpg", JpegWithSize(jpg, 0, 16), kDibErrBadData},
        {"chunk.png", PngHugeChunk(), kDibErrBadData},
    };
    for (const auto& c : cases) {
        // The peak is reset for each case, since growth below an earlier, higher peak would not
        // show. The figures are in KiB, so the limit is 64 MiB, far below the 12 GiB or 2 GiB that
        // some of these files claim.
        ResetPeak();
        const long before = PeakResidentKb();
        ExpectNoImage(dir, c.name, c.bytes, c.error, c.name);
        EXPECT_LT(PeakResidentKb() - before, 64 * 1024) << c.name;
    }
}

// Loads 3 formats x 4 bit counts x 40 rounds = 480 damaged files. A damaged file may still load,
// so the test asks only that the result is consistent, not that the load fails.
TEST(BadInputTest, DamagedFilesNeverCrash) {
    CImageDir dir;
    uint32_t state = 1;
    // A linear congruential generator with a fixed start, so each run repeats the same sequence.
    // The low 8 bits are dropped because they repeat after short periods. The first call gives
    // 3967065, which makes two changes in the first round.
    auto next = [&state] {
        state = state * 1664525 + 1013904223;
        return state >> 8;
    };
    for (const char* name : {"d.bmp", "d.jpg", "d.png"}) {
        for (int bits : {1, 4, 8, 24}) {
            const std::vector<uint8_t> whole = SavedFile(dir, name, bits);
            for (int round = 0; round < 40; ++round) {
                std::vector<uint8_t> bytes = whole;
                const int changes = 1 + static_cast<int>(next() % 8);
                for (int i = 0; i < changes; ++i) {
                    bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
                }
                WriteBytes(dir.Path(name), bytes);
                CDibBMP dib;
                // Either no image or one whose description fits its block.
                if (dib.Load(dir.Path(name))) {
                    EXPECT_TRUE(dib.UpdateInfo()) << name;
                    // A damaged header must not leave a row count or row size that runs past the
                    // block, as code that walks the rows trusts these fields. The cast makes the
                    // product std::size_t, so it is not computed in int.
                    EXPECT_LE(dib.m_pBits + std::size_t(dib.m_nRowBytes) * dib.m_nHeight,
                              dib.m_hDib.data() + dib.m_hDib.size());
                } else {
                    EXPECT_NE(dib.m_nError, kDibOk) << name;
                }
            }
        }
    }
}

// The names all have an extension that Load knows, so only the kind of file can be the reason for
// the refusal. Opening a FIFO to read normally blocks until a writer comes, so the kind has to be
// found out without such an open.
TEST(BadInputTest, OnlyRegularFilesAreRead) {
    CImageDir dir;
    std::vector<std::string> fifos;
    for (const char* name : {"f.bmp", "f.dib", "f.gif", "f.jpg", "f.png"}) {
        fifos.push_back(dir.Path(name));
        ASSERT_EQ(mkfifo(fifos.back().c_str(), 0600), 0);
    }
    ASSERT_EQ(mkdir(dir.Path("folder.png").c_str(), 0700), 0);
    // Reading /dev/zero never reaches an end. The path itself is a link, so the check must look at
    // what the link leads to.
    ASSERT_EQ(symlink("/dev/zero", dir.Path("zero.bmp").c_str()), 0);
    CFifoWatchdog watchdog(fifos);
    std::vector<std::string> paths = fifos;
    paths.push_back(dir.Path("folder.png"));
    paths.push_back(dir.Path("zero.bmp"));
    for (const std::string& path : paths) {
        CDibBMP dib;
        EXPECT_FALSE(dib.Load(path)) << path;
        EXPECT_EQ(dib.m_nError, kDibErrNotRegularFile) << path;
    }
    // A link to a regular file is read as the file.
    WriteBytes(dir.Path("real.png"), SavedFile(dir, "s.png", 8));
    ASSERT_EQ(symlink(dir.Path("real.png").c_str(), dir.Path("link.png").c_str()), 0);
    CDibBMP linked;
    EXPECT_TRUE(linked.Load(dir.Path("link.png")));
    EXPECT_EQ(linked.m_nBitCount, 8);
}

// LoadMemory has no name to take the type from, so the caller passes it. SavedFile leaves its file
// on disk, and Load reads the same bytes from there that LoadMemory gets.
TEST(BadInputTest, BytesInMemoryReadAsTheFileDoes) {
    CImageDir dir;
    const struct {
        const char* name;
        int type;
    } cases[] = {{"m.bmp", kDibFileBmp},
                 {"m.dib", kDibFileDib},
                 {"m.gif", kDibFileGif},
                 {"m.jpg", kDibFileJpg},
                 {"m.png", kDibFilePng}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = SavedFile(dir, c.name, 8);
        CDibBMP fromFile;
        CDibBMP fromMemory;
        ASSERT_TRUE(fromFile.Load(dir.Path(c.name))) << c.name;
        ASSERT_TRUE(fromMemory.LoadMemory(c.type, bytes.data(), bytes.size())) << c.name;
        EXPECT_EQ(fromMemory.m_hDib, fromFile.m_hDib) << c.name;
        EXPECT_EQ(fromMemory.m_pszFormat, fromFile.m_pszFormat) << c.name;
        EXPECT_EQ(fromMemory.m_nFileType, c.type) << c.name;
        // Cut short, it fails as the cut file does.
        CDibBMP cut;
        // For the BMP a tenth is 218 of 2182 bytes, which ends inside the colour table. A cut in
        // the pixel rows would not do here, because missing rows are filled with zeros.
        EXPECT_FALSE(cut.LoadMemory(c.type, bytes.data(), bytes.size() / 10)) << c.name;
        EXPECT_NE(cut.m_nError, kDibOk) << c.name;
    }
    CDibBMP dib;
    const uint8_t one = 0;
    // The pointer is valid and the length is 0, so the length alone makes this bad data. The
    // second call has a byte to read but a type that no reader handles.
    EXPECT_FALSE(dib.LoadMemory(kDibFilePng, &one, 0));
    EXPECT_EQ(dib.m_nError, kDibErrBadData);
    EXPECT_FALSE(dib.LoadMemory(kDibFileUnknown, &one, 1));
    EXPECT_EQ(dib.m_nError, kDibErrUnknownType);
}
}  // namespace
