/*
 * Sets up a CScheduleEntry with its store, lists, prompt recorder and fake host, so that tests can
 * work the form and look at the results. SetUp adds the folder and two transfers; AddStored puts a
 * schedule both on disk and in the list, and FillValid prepares a form that Ok accepts. The
 * members depend on one another, so their order of declaration matters. The time zone and the
 * clock are fixed to keep dates the same on every run.
 */
#pragma once
// The Schedule Entry dialog's logic on real files in a temporary folder, with two transfers and an
// application that records what the dialog asks of it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "config/ScheduleEntry.h"
#include "tests/config/RecordBytes.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TimeZoneScope.h"

using Texts = std::vector<std::string>;

// Counts or records the requests and answers questions from plain fields that a test sets
// beforehand.
class CFakeEntryHost : public IScheduleEntryHost {
public:
    int32_t GetUseRas() override { return useRas; }
    void Reschedule() override { ++reschedules; }
    void FillScheduleList() override { ++fills; }
    void ShowHelpPage(const std::string& page) override { helpPages.push_back(page); }
    bool EditTransfer(const std::string& name) override {
        editedTransfers.push_back(name);
        // Without a callback the transfer dialog counts as cancelled.
        return onEditTransfer ? onEditTransfer() : false;
    }
    std::string CurrentTransferSetting() override { return currentTransfer; }
    std::string CurrentScheduleSetting() override { return currentSchedule; }
    void SetCurrentSchedule(const std::string& name) override { currentSchedules.push_back(name); }

    int32_t useRas = 0;
    int reschedules = 0;
    int fills = 0;
    Texts helpPages;
    Texts editedTransfers;
    std::function<bool()> onEditTransfer;
    std::string currentTransfer;
    std::string currentSchedule;
    Texts currentSchedules;
};

struct ScheduleEntryFixture : ::testing::Test {
    // Comes first, so the zone is in place before the other members are built.
    CTimeZoneScope zone{"Europe/Berlin"};
    QTemporaryDir temp;
    // Needs temp to exist already. The folder itself is made later, in SetUp.
    std::string dir = temp.path().toStdString() + "/sch";
    CPromptRecorder prompt;
    CLogRecorder log;
    CScheduleStore store{dir, prompt, log};
    TransferList transfers;
    ScheduleList schedules;
    CSchedule* active = nullptr;
    CFakeEntryHost host;
    // Built while the lists are still empty and before the folder exists. It refers to the lists,
    // so what SetUp and the tests add later is visible to it.
    CScheduleEntry logic{schedules,
                         transfers,
                         active,
                         store,
                         prompt,
                         host,
                         [] { return LocalTime(2026, 6, 15, 12, 0); }};

    void SetUp() override {
        std::filesystem::create_directory(dir);
        for (const char* name : {"Roof", "Yard"}) {
            transfers.push_back(std::make_unique<CTransfer>());
            transfers.back()->m_strName = name;
        }
    }

    // 0 is Roof and 1 is Yard; the list keeps ownership.
    CTransfer* Transfer(int i) { return transfers[i].get(); }

    // A stored schedule, Monday to Friday 9:00 AM to 5:30 PM every 5 minutes, with Roof.
    CSchedule& AddStored(const std::string& name) {
        auto s = std::make_unique<CSchedule>();
        s->m_strName = name;
        s->m_strTransfer = "Roof";
        s->m_pTransfer = Transfer(0);
        s->m_bMonday = s->m_bTuesday = s->m_bWednesday = s->m_bThursday = s->m_bFriday = true;
        // A January date, which a save through the form would replace with 1 June 2026.
        s->m_timeStart = LocalTime(2026, 1, 1, 9, 0);
        s->m_timeStop = LocalTime(2026, 1, 1, 17, 30);
        s->m_nMinutes = 5;
        EXPECT_TRUE(store.StoreSchedule(*s));
        // Appended without sorting, so a test that needs a sorted list adds names in that order.
        schedules.push_back(std::move(s));
        // The reference stays good when the list grows, because the list holds pointers and the
        // schedule does not move.
        return *schedules.back();
    }

    // A form that passes every check: Mondays 9:00 AM to 5:00 PM every minute with Roof.
    void FillValid(const std::string& name) {
        // Starts from the New state, which also supplies the AM of the start time that is not set
        // below.
        logic.Open(nullptr);
        ScheduleForm& f = logic.Form();
        f.name = name;
        f.days = {true, false, false, false, false, false, false};
        f.startHour = "9";
        f.startMinute = "00";
        f.stopHour = "5";
        f.stopMinute = "00";
        f.stopHalf = "PM";
        f.hours = "0";
        f.minutes = "1";
        f.seconds = "0";
        f.transfer = "Roof";
    }

    Texts Names() const { return logic.ScheduleNames(); }
    bool FileOf(const std::string& name) const {
        return std::filesystem::exists(dir + "/" + name + ".sch");
    }
};
