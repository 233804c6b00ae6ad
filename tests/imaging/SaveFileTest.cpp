// Writes that fail leave the previous file as it was and no partial or temporary file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "imaging/DibBMP.h"
#include "tests/imaging/ImageFixture.h"
#include "tests/support/FileSizeLimit.h"

namespace {
// Noise, so that no format can pack it into a few kilobytes.
DibBlock NoisePicture() {
    // At 24 bits a row of 300 pixels takes 900 bytes, so the pixels come to 180,000 bytes, far
    // over the 4096 that the failing write may use.
    DibBlock block = TestPicture(300, 200, 24);
    uint32_t state = 12345;
    // The noise starts after the 40-byte bitmap header, or the block would no longer describe its
    // picture.
    for (std::size_t i = 40; i < block.size(); ++i) {
        state = state * 1103515245 + 12345;
        // The top byte is taken because the low bits of such a generator repeat after a few steps;
        // the fixed seed gives the same noise on each run.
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
            // The limit lives only inside these braces, so the reads and the listing below run
            // without it.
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
    // Here the encoder refuses the size, not the disk, and Save must still report
    // kDibErrCreateWrite and leave the old bytes alone.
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
    // SetDib was not called, so there is no picture to write: the error is kDibErrNoBlock rather
    // than a write error, and the folder stays empty.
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
    // A temporary name made by adding to this one would pass the usual limit of 255 bytes and the
    // save would fail.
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

namespace {
// Permission bits of a file, or -1 when it is not there.
int ModeOf(const std::string& path) {
    struct stat st {};
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    // No mode equals -1, so a missing file fails a comparison.
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// A process id that was in use a moment ago and is free now.
pid_t EndedProcessId() {
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips the exit handlers and stream buffers copied from the parent, which exit
        // would run and flush a second time.
        _exit(0);
    }
    // Until it is waited for, an ended child stays a zombie and its id counts as in use.
    waitpid(child, nullptr, 0);
    return child;
}
}  // namespace

TEST(SaveFileTest, ReplacingAFileKeepsItsPermissionBits) {
    CImageDir dir;
    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(8, 8, 8)));
    for (const char* name : {"a.bmp", "a.gif", "a.jpg", "a.png"}) {
        // None of these is 0644, what the common umask of 022 leaves for a new file, so bits that
        // are not carried over show up.
        for (int mode : {0600, 0640, 0604}) {
            const std::string path = dir.Path(name);
            WriteBytes(path, {'o', 'l', 'd'});
            ASSERT_EQ(chmod(path.c_str(), mode), 0);
            ASSERT_TRUE(dib.Save(path)) << name;
            EXPECT_EQ(ModeOf(path), mode) << name;
            EXPECT_NE(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'})) << name;
        }
    }
    // A new file gets what the umask leaves of 0666, as any new file.
    const mode_t mask = umask(022);
    umask(mask);
    ASSERT_TRUE(dib.Save(dir.Path("new.png")));
    EXPECT_EQ(ModeOf(dir.Path("new.png")), 0666 & ~static_cast<int>(mask));
}

TEST(SaveFileTest, TemporaryFilesOfEndedProcessesAreRemovedAtTheNextSave) {
    CImageDir dir;
    const std::string ended = std::to_string(EndedProcessId());
    // The parent is still running, which gives a live id other than our own.
    const std::string alive = std::to_string(getppid());
    const std::string self = std::to_string(getpid());
    const std::vector<std::string> stale = {".tessivo-" + ended + "-0.tmp",
                                            ".tessivo-" + ended + "-417.tmp"};
    // Files of live processes (this one included) and names that only look alike stay.
    const std::vector<std::string> kept = {".tessivo-" + alive + "-3.tmp",
                                           ".tessivo-" + self + "-99999.tmp",
                                           ".tessivo-" + ended + "-1.tmp.bak",
                                           ".tessivo-" + ended + ".tmp",
                                           ".tessivo-" + ended + "-x.tmp",
                                           "tessivo-" + ended + "-2.tmp",
                                           "keep.jpg"};
    for (const std::string& name : stale) {
        WriteBytes(dir.Path(name), {1, 2, 3});
    }
    for (const std::string& name : kept) {
        WriteBytes(dir.Path(name), {1, 2, 3});
    }
    // A folder under the pattern is no file of ours.
    const std::string folder = ".tessivo-" + ended + "-5.tmp";
    ASSERT_EQ(mkdir(dir.Path(folder).c_str(), 0700), 0);

    CDibBMP dib;
    ASSERT_TRUE(dib.SetDib(TestPicture(8, 8, 24)));
    ASSERT_TRUE(dib.Save(dir.Path("out.jpg")));
    // The stale names are left out, and both lists are sorted since the order of a folder listing
    // is not fixed.
    std::vector<std::string> expected = kept;
    expected.push_back("out.jpg");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> names = dir.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    // The folder is not among the expected names, so its survival is checked here: ModeOf would
    // give -1 had it gone.
    EXPECT_EQ(ModeOf(dir.Path(folder)), 0700);
}

TEST(SaveFileTest, WritingIntoMemoryGivesTheBytesOfTheFile) {
    CImageDir dir;
    CDibCodec codec;
    for (int bits : {1, 4, 8, 24}) {
        const DibBlock block = TestPicture(13, 5, bits);
        for (int type : {kDibFileBmp, kDibFileGif, kDibFileJpg, kDibFilePng}) {
            // GIF holds at most 256 colours, so 24 bits are left to the refusal at the end.
            if (type == kDibFileGif && bits == 24) {
                continue;
            }
            const std::string path = dir.Path("m" + std::to_string(type));
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(codec.WriteFile(type, path, block, 60)) << type << " " << bits;
            ASSERT_TRUE(codec.WriteMemory(type, block, 60, bytes)) << type << " " << bits;
            EXPECT_EQ(bytes, ReadBytes(path)) << type << " " << bits;
        }
    }
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(codec.WriteMemory(kDibFileGif, TestPicture(3, 3, 24), 75, bytes));
    EXPECT_TRUE(bytes.empty());
}
