// Writes that fail leave the previous file as it was and no partial or temporary file behind.
#include <gtest/gtest.h>

#include "imaging/DibBMP.h"
#include "tests/imaging/ImageFixture.h"
#include "tests/support/FileSizeLimit.h"

namespace {
// Noise, so that no format can pack it into a few kilobytes.
DibBlock NoisePicture() {
    DibBlock block = TestPicture(300, 200, 24);
    uint32_t state = 12345;
    for (std::size_t i = 40; i < block.size(); ++i) {
        state = state * 1103515245 + 12345;
        block[i] = static_cast<uint8_t>(state >> 24);
    }
    return block;
}

TEST(SaveFileTest, FailedWriteKeepsThePreviousFile) {
    CImageDir dir;
    const std::vector<uint8_t> previous = {'p', 'r', 'e', 'v'};
    for (const char* name : {"a.bmp", "a.dib", "a.jpg", "a.png"}) {
        const std::string path = dir.Path(name);
        WriteBytes(path, previous);
        CDibBMP dib;
        ASSERT_TRUE(dib.SetDib(NoisePicture()));
        {
            CFileSizeLimit limit(4096);
            EXPECT_FALSE(dib.Save(path)) << name;
        }
        EXPECT_EQ(dib.m_nError, kDibErrCreateWrite) << name;
        EXPECT_EQ(ReadBytes(path), previous) << name;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
        std::remove(path.c_str());
    }
}

TEST(SaveFileTest, EncoderErrorLeavesNoFile) {
    CImageDir dir;
    const std::vector<uint8_t> previous = {'p', 'r', 'e', 'v'};
    WriteBytes(dir.Path("wide.jpg"), previous);
    CDibBMP dib;
    // Wider than a JPEG frame may be: the library gives up once the file is open.
    ASSERT_TRUE(dib.SetDib(TestPicture(65535, 1, 24)));
    EXPECT_FALSE(dib.Save(dir.Path("wide.jpg")));
    EXPECT_EQ(dib.m_nError, kDibErrCreateWrite);
    EXPECT_EQ(ReadBytes(dir.Path("wide.jpg")), previous);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"wide.jpg"});
}

TEST(SaveFileTest, FolderThatCannotTakeTheFile) {
    CImageDir dir;
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(8, 8, 8)));
    for (const char* name : {"no/a.bmp", "no/a.jpg", "no/a.png"}) {
        EXPECT_FALSE(dib.Save(dir.Path(name))) << name;
        EXPECT_EQ(dib.m_nError, kDibErrCreateWrite) << name;
    }
}

TEST(SaveFileTest, ImageThatIsNotValidWritesNothing) {
    CImageDir dir;
    CDibBMP dib;
    for (const char* name : {"a.bmp", "a.jpg", "a.png"}) {
        EXPECT_FALSE(dib.Save(dir.Path(name))) << name;
        EXPECT_EQ(dib.m_nError, kDibErrNoBlock) << name;
    }
    EXPECT_TRUE(dir.Names().empty());
}

TEST(SaveFileTest, NameAtTheLengthLimit) {
    CImageDir dir;
    const std::string name = std::string(251, 'n') + ".png";  // 255 bytes
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(8, 8, 4)));
    ASSERT_TRUE(dib.Save(dir.Path(name)));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
}

TEST(SaveFileTest, ReplacesAnExistingFile) {
    CImageDir dir;
    WriteBytes(dir.Path("a.png"), {'o', 'l', 'd'});
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(8, 8, 8)));
    ASSERT_TRUE(dib.Save(dir.Path("a.png")));
    CDibBMP back;
    ASSERT_TRUE(back.Load(dir.Path("a.png")));
    EXPECT_EQ(back.m_hDib, dib.m_hDib);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.png"});
}
}  // namespace
