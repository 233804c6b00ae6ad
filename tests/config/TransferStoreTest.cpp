/*
 * Runs the transfer store against a real temporary folder. Tests write record files directly, load
 * them into a list, and compare the list, the prompts and the log with what the files held.
 * Storing is judged by the bytes, permissions and file names left behind. Loading replaces the
 * list's contents, so references to its records end there.
 */
#include "config/TransferStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>

#include "tests/config/RecordBytes.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PromptRecorder.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {
// Members are built in the order declared: the store takes dir, prompt and log, so it has to come
// after them. The working folder is one level below the temporary one, which leaves room to notice
// files written outside it.
struct TransferStoreTest : ::testing::Test {
    QTemporaryDir temp;
    std::string dir = temp.path().toStdString() + "/trx";
    CPromptRecorder prompt;
    CLogRecorder log;
    CTransferStore store{dir, prompt, log};
    TransferList list;

    void SetUp() override { fs::create_directory(dir); }

    // The host is derived from the name, so a test can tell which record's content was loaded.
    static CTransfer Named(const std::string& name, const std::string& annotation = "None") {
        CTransfer t;
        t.m_strName = name;
        t.m_strAnnotation = annotation;
        t.m_strHost = "host-of-" + name;
        return t;
    }
    void WriteFile(const std::string& fileName, CTransfer record) {
        WriteBytes(dir + "/" + fileName, StoredBytes(record));
    }
    // Stands in for the list of existing annotations, compared exactly. With no argument, no
    // annotation exists.
    void Load(const Texts& annotations = {}) {
        store.LoadTransfers(list, [&](const std::string& name) {
            for (const std::string& a : annotations) {
                if (a == name) {
                    return true;
                }
            }
            return false;
        });
    }
    Texts Names() const {
        Texts names;
        for (const auto& t : list) {
            names.push_back(t->GetName());
        }
        return names;
    }
};
}  // namespace

// The order follows the file names, not the names inside: c.trx holds Moved and so comes before D.
// The ending matches in capitals too, while other endings and a folder named like a transfer are
// passed over without a message.
TEST_F(TransferStoreTest, LoadsInNameOrderIgnoringCaseUnderTheNamesTheFilesHold) {
    WriteFile("B.trx", Named("B"));
    WriteFile("a.trx", Named("a"));
    WriteFile("c.trx", Named("Moved"));  // content names another transfer
    WriteFile("D.TRX", Named("D"));
    WriteFile("notes.txt", Named("not a transfer"));
    WriteFile("e.trx.bak", Named("backup"));
    fs::create_directory(dir + "/folder.trx");
    Load();
    EXPECT_EQ(Names(), (Texts{"a", "B", "Moved", "D"}));
    EXPECT_EQ(list[2]->m_strHost, "host-of-Moved");
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(TransferStoreTest, UnreadableFilesAreReportedAndTheOthersLoad) {
    const std::string whole = StoredBytes(*std::make_unique<CTransfer>(Named("x")));
    WriteFile("a.trx", Named("good a"));
    // One byte short is enough to refuse the record, so no partly filled transfer enters the list.
    WriteBytes(dir + "/b.trx", whole.substr(0, whole.size() - 1));        // ends early
    WriteBytes(dir + "/c.trx", Bytes({0xFF, 0xFE, 0xFF, 0x01, 'x', 0}));  // wide text
    WriteBytes(dir + "/d.trx", Bytes({0x30, 'x'}));                       // length beyond the end
    // A link to nothing is found in the folder but cannot be opened, which brings the system's own
    // error text into the log.
    fs::create_symlink(dir + "/nowhere", dir + "/e.trx");
    WriteFile("f.trx", Named("good f"));
    Load();
    EXPECT_EQ(Names(), (Texts{"good a", "good f"}));
    Texts expected;
    for (const char* f : {"b", "c", "d", "e"}) {
        expected.push_back("Could not load the transfer's file:  " + dir + "/" + f + ".trx");
    }
    EXPECT_EQ(prompt.Texts(), expected);
    // The log says why, after the box's text.
    EXPECT_EQ(log.Lines(),
              (Texts{expected[0] + ": the file ends before the record does",
                     expected[1] + ": the file holds a wide-character text, which these files "
                                   "never contain",
                     expected[2] + ": a text length runs beyond the end of the file",
                     expected[3] + ": No such file or directory"}));
}

TEST_F(TransferStoreTest, AnOversizedFileIsRefusedUnreadAndItsPathIsLoggedVisibly) {
    WriteFile("a.trx", Named("good"));
    // Sparse: a gigabyte that takes no room, and would take a gigabyte of memory to read.
    const std::string huge = dir + "/huge\n.trx";
    // A valid record is written before the file is enlarged, so its size is left as the reason for
    // refusal.
    WriteFile("huge\n.trx", Named("huge"));
    fs::resize_file(huge, std::uintmax_t{1} << 30);
    Load();
    EXPECT_EQ(Names(), Texts{"good"});
    // The prompt shows the path as it is, while the log writes the line break as \x0A, so a file
    // name cannot start a log line of its own.
    EXPECT_EQ(prompt.Texts(), Texts{"Could not load the transfer's file:  " + huge});
    EXPECT_EQ(log.Lines(), Texts{"Could not load the transfer's file:  " + dir +
                                 "/huge\\x0A.trx: larger than 1048576 bytes"});
}

TEST_F(TransferStoreTest, AMissingFolderGivesAnEmptyListWithoutAMessage) {
    fs::remove(dir);
    // A leftover record shows that loading empties the list even when there is no folder to read.
    list.push_back(std::make_unique<CTransfer>());
    Load();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(TransferStoreTest, AnAnnotationThatDoesNotExistFallsBackToNoneInMemoryOnly) {
    CTransfer gone = Named("gone", "Deleted");
    gone.m_bAnnotate = true;
    CTransfer kept = Named("kept", "Stamp");
    kept.m_bAnnotate = true;
    WriteFile("gone.trx", gone);
    WriteFile("kept.trx", kept);
    // Taken before loading to show that the fallback to None is not written back to the file.
    const std::string before = ReadBytes(dir + "/gone.trx");
    Load({"Stamp"});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->m_strAnnotation, "None");
    EXPECT_FALSE(list[0]->m_bAnnotate);
    EXPECT_EQ(list[1]->m_strAnnotation, "Stamp");
    EXPECT_TRUE(list[1]->m_bAnnotate);
    EXPECT_EQ(ReadBytes(dir + "/gone.trx"), before);
}

TEST_F(TransferStoreTest, StoringWritesAnOwnerOnlyFileAndKeepsOneFilePerTransfer) {
    WriteFile("ROOF.trx", Named("ROOF"));
    // The old file is readable by others; the stored one must end up as 0600 and not inherit this
    // mode.
    chmod((dir + "/ROOF.trx").c_str(), 0644);
    Load();
    ASSERT_EQ(list.size(), 1u);

    CTransfer& roof = *list[0];
    roof.m_strName = "Roof";
    roof.m_bSavePassword = true;
    roof.m_strPassword = "pw";
    ASSERT_TRUE(store.StoreTransfer(roof));
    EXPECT_EQ(store.PathOf("Roof"), dir + "/Roof.trx");
    EXPECT_EQ(ReadBytes(dir + "/Roof.trx"), StoredBytes(roof));
    struct stat st {};
    ASSERT_EQ(stat((dir + "/Roof.trx").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The old spelling is gone and no temporary file is left behind.
    Texts files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, Texts{"Roof.trx"});

    // Storing again replaces the file whole.
    roof.m_strHost = "other";
    ASSERT_TRUE(store.StoreTransfer(roof));
    // This destroys the record behind roof, so the checks that follow use the new list.
    Load();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->m_strHost, "other");
    EXPECT_EQ(list[0]->m_strPassword, "pw");
}

TEST_F(TransferStoreTest, StoringOverALinkReplacesTheLinkAndLeavesItsTargetAlone) {
    const std::string outside = temp.path().toStdString() + "/outside.trx";
    WriteBytes(outside, StoredBytes(*std::make_unique<CTransfer>(Named("link"))));
    chmod(outside.c_str(), 0644);
    const std::string before = ReadBytes(outside);
    fs::create_symlink(outside, dir + "/link.trx");
    Load();
    ASSERT_EQ(list.size(), 1u);
    list[0]->m_strHost = "changed";
    ASSERT_TRUE(store.StoreTransfer(*list[0]));

    EXPECT_EQ(ReadBytes(outside), before);
    struct stat st {};
    ASSERT_EQ(stat(outside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // lstat looks at the link's own path without following it, so a regular file here means the
    // link was replaced.
    ASSERT_EQ(lstat((dir + "/link.trx").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadBytes(dir + "/link.trx"), StoredBytes(*list[0]));
}

TEST_F(TransferStoreTest, ANameThatWouldLeaveTheFolderOrAMissingFolderWritesNothing) {
    // Joined to the folder, this name would give escaped.trx one level up, which is where the test
    // looks for it. An empty name is refused as well.
    CTransfer escape = Named("../escaped");
    EXPECT_FALSE(store.StoreTransfer(escape));
    EXPECT_FALSE(fs::exists(temp.path().toStdString() + "/escaped.trx"));
    CTransfer unnamed;
    EXPECT_FALSE(store.StoreTransfer(unnamed));

    // Storing must fail here and not create the folder again.
    fs::remove_all(dir);
    CTransfer roof = Named("Roof");
    EXPECT_FALSE(store.StoreTransfer(roof));
    EXPECT_FALSE(fs::exists(dir));
}
