/*
 * Checks how record names compare and how CRecordFolder lists, reads and writes files, using real
 * files in a temporary folder. Names are treated as bytes, with letter case ignored for ASCII
 * alone. Reading is tried on ordinary, oversized, special and absent paths, and must tell a
 * missing file from one that failed. Writing must put a regular file in the folder itself,
 * whatever stood there under that name.
 */
#include "config/RecordFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "config/RecordName.h"
#include "tests/config/RecordBytes.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using Result = CRecordFolder::ReadResult;

TEST(RecordNameTest, LetterCaseIsIgnoredForASCIILettersOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Roof Camera", "ROOF camera", true},
        {"roof", "roof ", false},
        {"", "", true},
        {"a+b", "A+B", true},
        // Not letters: '@' and '`' are one bit away from 'A'-'Z' and 'a'-'z'.
        {"@[", "`{", false},
        // Other bytes are compared as they are: a Latin-1 name is not its neighbour, and no
        // encoding is guessed to fold UTF-8 letters.
        {"caf\xE9", "caf\xE8", false},
        {"caf\xE9", "CAF\xE9", true},
        {"caf\xE9", "caf\xC9", false},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         "gr\xC3\xB6\xC3\x9F"
         "E",
         true},
        {"\xC3\xB6", "\xC3\x96", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameRecordName(c.a, c.b), c.same) << c.a << " / " << c.b;
        // The key has to agree with the comparison, or a lookup by key would treat two names
        // differently from a direct check.
        EXPECT_EQ(RecordNameKey(c.a) == RecordNameKey(c.b), c.same) << c.a << " / " << c.b;
    }
}

TEST(RecordFolderTest, ListsRecordFilesByNameIgnoringCaseWithBytesAboveASCIILast) {
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString();
    for (const char* name : {"b.sch", "A.sch", "a.sch", "\xE9t\xE9.sch", "_x.sch", "Z.SCH",
                             "notes.txt", "C.sch.bak"}) {
        WriteBytes(dir + "/" + name, "x");
    }
    // '_' (0x5F) lies between 'Z' and 'a', so its first place shows that letters are compared in
    // lower case. A.sch and a.sch tie there and still come in a fixed order. Z.SCH is listed
    // because the extension ignores case too, while C.sch.bak merely contains it.
    EXPECT_EQ(CRecordFolder(dir, ".sch", false).List(),
              (Texts{"_x.sch", "A.sch", "a.sch", "b.sch", "Z.SCH", "\xE9t\xE9.sch"}));
}

TEST(RecordFolderTest, ReadsSmallRegularFilesOnlyAndSaysWhyNot) {
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString();
    WriteBytes(dir + "/small", "record");
    // The limit itself is still accepted; one byte more is refused.
    WriteBytes(dir + "/limit", std::string(CRecordFolder::kMaxFileBytes, 'x'));
    WriteBytes(dir + "/over", std::string(CRecordFolder::kMaxFileBytes + 1, 'x'));
    WriteBytes(dir + "/huge", "");
    // A gigabyte in size without a gigabyte being written, which keeps the test quick.
    fs::resize_file(dir + "/huge", std::uintmax_t{1} << 30);  // sparse
    fs::create_directory(dir + "/folder");
    fs::create_symlink(dir + "/nowhere", dir + "/dangling");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);

    struct Case {
        std::string path;
        Result result;
        std::string why;
        std::size_t size;
    };
    const std::string tooLarge = "larger than 1048576 bytes";
    const Case cases[] = {
        {dir + "/small", Result::Read, "", 6},
        {dir + "/limit", Result::Read, "", CRecordFolder::kMaxFileBytes},
        {dir + "/over", Result::Failed, tooLarge, 0},
        {dir + "/huge", Result::Failed, tooLarge, 0},
        {dir + "/folder", Result::Failed, "not a regular file", 0},
        // A pipe is refused at once instead of waiting for a writer.
        {dir + "/fifo", Result::Failed, "not a regular file", 0},
        {dir + "/missing", Result::Missing, "No such file or directory", 0},
        {dir + "/dangling", Result::Missing, "No such file or directory", 0},
        // A regular file whose reading fails is not taken for a short one.
        {"/proc/self/mem", Result::Failed, "Input/output error", 0},
    };
    for (const Case& c : cases) {
        std::string content;
        std::string why;
        EXPECT_EQ(CRecordFolder::ReadFile(c.path, content, why), c.result) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
        // A refused file must leave the content empty, with no part of it handed over.
        EXPECT_EQ(content.size(), c.size) << c.path;
    }
}

TEST(RecordFolderTest, WritesARegularFileInTheFolderAndLeavesNoTemporaryFile) {
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/trx";
    fs::create_directory(dir);
    const std::string outside = temp.path().toStdString() + "/outside";
    WriteBytes(outside, "theirs");
    // The link has the name of a record but leads out of the folder. Writing through it would
    // change the file outside.
    fs::create_symlink(outside, dir + "/link.trx");

    const CRecordFolder folder(dir, ".trx", true);
    ASSERT_TRUE(folder.WriteFile("link.trx", "ours"));
    ASSERT_TRUE(folder.WriteFile("caf\xE9.trx", "bytes"));
    EXPECT_EQ(ReadBytes(outside), "theirs");
    // symlink_status looks at the entry itself; status would follow a link and report a regular
    // file even if the link were still there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir + "/link.trx")));
    EXPECT_EQ(ReadBytes(dir + "/link.trx"), "ours");
    EXPECT_EQ(ReadBytes(dir + "/caf\xE9.trx"), "bytes");
    Texts files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files.push_back(entry.path().filename().string());
    }
    // The directory iterator gives no particular order. The exact list also shows that no
    // temporary file stayed behind.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (Texts{"caf\xE9.trx", "link.trx"}));

    // With its folder gone, the write has to report failure.
    fs::remove_all(dir);
    EXPECT_FALSE(folder.WriteFile("a.trx", "x"));
}
