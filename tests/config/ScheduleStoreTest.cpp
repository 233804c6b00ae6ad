#include "config/ScheduleStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "config/Transfer.h"
#include "tests/config/RecordBytes.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PromptRecorder.h"

namespace fs = std::filesystem;

namespace {
struct ScheduleStoreTest : ::testing::Test {
    QTemporaryDir temp;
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
    void WriteSchedule(const std::string& name, const std::string& transfer) {
        CSchedule s;
        s.m_strName = name;
        s.m_strTransfer = transfer;
        s.m_nMinutes = 5;
        s.m_bMonday = true;
        WriteBytes(dir + "/" + name + ".sch", StoredBytes(s));
    }
    void Load(const std::string& current) {
        store.LoadSchedules(list, current, [this](const std::string& name) {
            return EqualIgnoringCase(name, roof.m_strName) ? &roof : nullptr;
        });
    }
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
    EXPECT_EQ(list[0]->m_strName, "alpha");
    EXPECT_EQ(list[1]->m_strName, "Beta");
    EXPECT_EQ(list[2]->m_strName, "Gamma");
    for (const auto& s : list) {
        EXPECT_EQ(s->m_pTransfer, &roof) << s->m_strName;
        EXPECT_EQ(s->m_bActive, s->m_strName == "Beta") << s->m_strName;
    }
    EXPECT_TRUE(prompt.Texts().empty());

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
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->m_pTransfer, nullptr);
    EXPECT_FALSE(night->m_bActive);
    EXPECT_EQ(night->m_strTransfer, "None");
    CSchedule back;
    ASSERT_TRUE(LoadBytes(back, ReadBytes(dir + "/Night.sch")));
    EXPECT_EQ(back.m_strTransfer, "None");
    EXPECT_EQ(back.m_nMinutes, 5);
    EXPECT_EQ(Named("Day")->m_strTransfer, "Roof");
}

TEST_F(ScheduleStoreTest, UnreadableFilesAreReportedAndTheOthersLoad) {
    WriteSchedule("Day", "Roof");
    WriteBytes(dir + "/Short.sch", std::string(50, '\0'));
    Load("");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->m_strName, "Day");
    EXPECT_EQ(
        prompt.Texts(),
        (std::vector<std::string>{"Could not load the schedule's file:  " + dir + "/Short.sch"}));
}

TEST_F(ScheduleStoreTest, StoringWritesTheFileUnderTheNameInItsNewSpelling) {
    WriteSchedule("day", "Roof");
    CSchedule s;
    s.m_strName = "Day";
    s.m_strTransfer = "Roof";
    ASSERT_TRUE(store.StoreSchedule(s));
    EXPECT_EQ(ReadBytes(store.PathOf("Day")), StoredBytes(s));
    EXPECT_FALSE(fs::exists(dir + "/day.sch"));
}
