/*
 * Runs the schedule store against real files in a temporary folder and checks both the records in
 * memory and the bytes left on disk. Tests write .sch files directly, load them through the
 * fixture, then compare the list, the prompts and the files. Loading can itself write, because a
 * record whose transfer cannot be found is stored again with "None". Several tests keep names that
 * differ only in case as separate files, so they need a file system that distinguishes case.
 */
#include "config/ScheduleStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "config/RecordName.h"
#include "config/Transfer.h"
#include "tests/config/RecordBytes.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PromptRecorder.h"

namespace fs = std::filesystem;

namespace {
struct ScheduleStoreTest : ::testing::Test {
    QTemporaryDir temp;
    // Depends on temp being declared above it, and store below takes dir, prompt and log, so the
    // order of these members matters. The folder itself exists only after SetUp.
    std::string dir = temp.path().toStdString() + "/sch";
    CPromptRecorder prompt;
    CLogRecorder log;
    CScheduleStore store{dir, prompt, log};
    ScheduleList list;
    CTransfer roof;

    void SetUp() override {
        fs::create_directory(dir);
        roof.m_strName = "Roof";
    }
    // Writes the file without going through the store, so a test can start from a state the store
    // would not produce, such as a transfer that does not exist.
    void WriteSchedule(const std::string& name, const std::string& transfer) {
        CSchedule s;
        s.m_strName = name;
        s.m_strTransfer = transfer;
        s.m_nMinutes = 5;
        s.m_bMonday = true;
        WriteBytes(dir + "/" + name + ".sch", StoredBytes(s));
    }
    void Load(const std::string& current) {
        // The lookup knows one transfer, Roof, and compares as record names do. Any other name
        // yields null, which is how a test gets a schedule with a missing transfer.
        store.LoadSchedules(list, current, [this](const std::string& name) {
            return SameRecordName(name, roof.m_strName) ? &roof : nullptr;
        });
    }
    // The pointer belongs to list, so it should not be kept across another Load, which fills the
    // list anew.
    CSchedule* Named(const std::string& name) {
        for (const auto& s : list) {
            if (s->m_strName == name) {
                return s.get();
            }
        }
        return nullptr;
    }
};
}  // namespace

TEST_F(ScheduleStoreTest, OnlyTheCurrentScheduleIsActiveAndTransfersAreFoundIgnoringCase) {
    WriteSchedule("Gamma", "Roof");
    WriteSchedule("alpha", "ROOF");
    WriteSchedule("Beta", "roof");
    Load("BETA");
    ASSERT_EQ(list.size(), 3u);
    // The order ignores case: plain byte order would put "Beta" and "Gamma" before "alpha".
    EXPECT_EQ(list[0]->m_strName, "alpha");
    EXPECT_EQ(list[1]->m_strName, "Beta");
    EXPECT_EQ(list[2]->m_strName, "Gamma");
    for (const auto& s : list) {
        EXPECT_EQ(s->m_pTransfer, &roof) << s->m_strName;
        EXPECT_EQ(s->m_bActive, s->m_strName == "Beta") << s->m_strName;
    }
    EXPECT_TRUE(prompt.Texts().empty());

    // No schedule here has this name, so loading again must leave none active, including Beta from
    // the first load.
    Load("None");
    for (const auto& s : list) {
        EXPECT_FALSE(s->m_bActive);
    }
}

TEST_F(ScheduleStoreTest, AScheduleWithoutItsTransferLosesItsMarkAndIsStoredWithNone) {
    WriteSchedule("Night", "Deleted");
    WriteSchedule("Day", "Roof");
    Load("Night");
    CSchedule* night = Named("Night");
    // Night was the current schedule, yet without a transfer it must not stay active.
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->m_pTransfer, nullptr);
    EXPECT_FALSE(night->m_bActive);
    EXPECT_EQ(night->m_strTransfer, "None");
    CSchedule back;
    ASSERT_TRUE(LoadBytes(back, ReadBytes(dir + "/Night.sch")));
    EXPECT_EQ(back.m_strTransfer, "None");
    // The interval survives, so the mended file is the whole record with one field changed and not
    // a fresh one.
    EXPECT_EQ(back.m_nMinutes, 5);
    EXPECT_EQ(Named("Day")->m_strTransfer, "Roof");
}

TEST_F(ScheduleStoreTest, UnreadableFilesAreReportedAndTheOthersLoad) {
    WriteSchedule("Day", "Roof");
    // An empty record takes 51 bytes, so 50 zero bytes end one byte too early and the load fails.
    WriteBytes(dir + "/Short.sch", std::string(50, '\0'));
    Load("");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->m_strName, "Day");
    EXPECT_EQ(
        prompt.Texts(),
        (std::vector<std::string>{"Could not load the schedule's file:  " + dir + "/Short.sch"}));
}

TEST_F(ScheduleStoreTest, SavingUnderANewSpellingReplacesTheRecordsOwnFile) {
    WriteSchedule("day", "Roof");
    Load("");
    ASSERT_EQ(list.size(), 1u);
    // A reference to the list's own entry, so the store sees the loaded record under a new name
    // and can remove the file it came from.
    CSchedule& day = *list[0];
    day.m_strName = "Day";
    ASSERT_TRUE(store.StoreSchedule(day));
    EXPECT_EQ(ReadBytes(store.PathOf("Day")), StoredBytes(day));
    EXPECT_FALSE(fs::exists(dir + "/day.sch"));
    // Stored again: the same file.
    day.m_nHours = 2;
    ASSERT_TRUE(store.StoreSchedule(day));
    EXPECT_EQ(ReadBytes(store.PathOf("Day")), StoredBytes(day));
}

// "Daily" is valid; a hand-copied file holds "daily" with a transfer that does not exist.
TEST_F(ScheduleStoreTest, AFileNamedOtherThanItsRecordIsMendedInPlaceAndNeverCostsAnotherRecord) {
    WriteSchedule("Daily", "Roof");
    CSchedule imported;
    imported.m_strName = "daily";
    imported.m_strTransfer = "Nope";
    imported.m_nSeconds = 30;
    WriteBytes(dir + "/zz-import.sch", StoredBytes(imported));
    const std::string daily = ReadBytes(dir + "/Daily.sch");

    // The second pass starts from the file the first one mended, and must find the same two
    // records and leave Daily.sch alone. The size staying 2 also shows that a load does not append
    // to the old list.
    for (int start = 0; start < 2; ++start) {
        Load("Daily");
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(ReadBytes(dir + "/Daily.sch"), daily);
        // "Daily" and "daily" tie when case is ignored, and the capital, with the lower byte,
        // comes first. Index 0 is therefore the valid record and index 1 the imported one.
        EXPECT_TRUE(list[0]->m_bActive);
        CSchedule back;
        ASSERT_TRUE(LoadBytes(back, ReadBytes(dir + "/zz-import.sch")));
        EXPECT_EQ(back.m_strName, "daily");
        EXPECT_EQ(back.m_strTransfer, "None");
    }

    // Saved, it moves to the file named after it; the file it came from goes, no other.
    CSchedule& moved = *list[1];
    moved.m_nSeconds = 45;
    ASSERT_TRUE(store.StoreSchedule(moved));
    EXPECT_EQ(ReadBytes(dir + "/daily.sch"), StoredBytes(moved));
    EXPECT_FALSE(fs::exists(dir + "/zz-import.sch"));
    EXPECT_EQ(ReadBytes(dir + "/Daily.sch"), daily);
}

TEST_F(ScheduleStoreTest, AStoreReplacesOnlyAFileThatHoldsNoOtherRecord) {
    // A.sch holds the record "Other": a new schedule named A must not replace it.
    CSchedule other;
    other.m_strName = "Other";
    WriteBytes(dir + "/A.sch", StoredBytes(other));
    CSchedule a;
    a.m_strName = "A";
    // Refusing is the only way to keep "Other", since A.sch is the one file that holds it.
    EXPECT_FALSE(store.StoreSchedule(a));
    EXPECT_EQ(ReadBytes(dir + "/A.sch"), StoredBytes(other));

    // Bytes that are no record (the file could not be loaded either) are replaced.
    WriteBytes(dir + "/B.sch", "junk");
    CSchedule b;
    b.m_strName = "B";
    EXPECT_TRUE(store.StoreSchedule(b));
    EXPECT_EQ(ReadBytes(dir + "/B.sch"), StoredBytes(b));

    // A copy of a loaded record saved under a new name leaves the original's file alone.
    WriteSchedule("Day", "Roof");
    Load("");
    // Looked up by name because the list also holds the records left in A.sch and B.sch.
    CSchedule copy = *Named("Day");
    copy.m_strName = "Night";
    ASSERT_TRUE(store.StoreSchedule(copy));
    EXPECT_TRUE(fs::exists(dir + "/Day.sch"));
    EXPECT_TRUE(fs::exists(dir + "/Night.sch"));
}

TEST_F(ScheduleStoreTest, WithPendingWritesLoadingWritesNothingAndSaysWhatItWouldWrite) {
    WriteSchedule("Night", "Deleted");
    WriteSchedule("Day", "Roof");
    CSchedule none;
    none.m_strName = "Idle";
    none.m_strTransfer = "None";
    WriteBytes(dir + "/Idle.sch", StoredBytes(none));
    const std::string night = ReadBytes(dir + "/Night.sch");
    std::vector<std::string> pending;
    // With a list for pending writes, the load puts the paths there instead of writing. The lookup
    // finds nothing, so Day and Night both need mending, while Idle already says "None" and is not
    // listed.
    store.LoadSchedules(
        list, "Night", [](const std::string&) { return nullptr; }, &pending);
    EXPECT_EQ(pending, (std::vector<std::string>{dir + "/Day.sch", dir + "/Night.sch"}));
    EXPECT_EQ(ReadBytes(dir + "/Night.sch"), night);
    // Only the files are spared: the records in memory are mended as in an ordinary load.
    EXPECT_EQ(Named("Night")->m_strTransfer, "None");
    EXPECT_FALSE(Named("Night")->m_bActive);
}

TEST_F(ScheduleStoreTest, MendingALinkedFileReplacesTheLinkAndNeverWritesThroughIt) {
    const std::string outside = temp.path().toStdString() + "/outside.sch";
    CSchedule linked;
    linked.m_strName = "linked";
    linked.m_strTransfer = "Gone";
    WriteBytes(outside, StoredBytes(linked));
    fs::create_symlink(outside, dir + "/linked.sch");
    Load("");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(ReadBytes(outside), StoredBytes(linked));
    // symlink_status looks at the entry itself. Following the link would report a regular file
    // even if the link were still there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir + "/linked.sch")));
    CSchedule back;
    ASSERT_TRUE(LoadBytes(back, ReadBytes(dir + "/linked.sch")));
    EXPECT_EQ(back.m_strTransfer, "None");
}

TEST_F(ScheduleStoreTest, NamesAreBytesLatin1NamesThatDifferInOneByteAreTwoSchedules) {
    // In Latin-1 these bytes are accented letters, but alone they are not valid UTF-8. A
    // conversion through UTF-8 could turn both into the same replacement character and merge two
    // names.
    for (const char* name : {"caf\xE9", "caf\xE8", "CAF\xE9"}) {
        CSchedule s;
        s.m_strName = name;
        s.m_strTransfer = "Roof";
        ASSERT_TRUE(store.StoreSchedule(s)) << name;
        // The first store of a name must not have removed the other ones.
        EXPECT_TRUE(fs::exists(dir + "/caf\xE9.sch"));
    }
    Load("caf\xE8");
    std::vector<std::string> names;
    for (const auto& s : list) {
        names.push_back(s->m_strName);
        EXPECT_EQ(s->m_bActive, s->m_strName == "caf\xE8");
    }
    // 0xE8 sorts before 0xE9. The two names ending in 0xE9 differ only in case, so their bytes
    // decide and "CAF" precedes "caf".
    EXPECT_EQ(names, (std::vector<std::string>{"caf\xE8", "CAF\xE9", "caf\xE9"}));
    EXPECT_TRUE(prompt.Texts().empty());
}
