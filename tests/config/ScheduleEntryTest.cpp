/*
 * Tests the rules behind the Schedule Entry dialog without widgets: the tests fill the form, call
 * Ok, Delete, New or EditTransfer, and look at the outcome. That outcome is spread over the
 * returned focus or closed state, the recorded prompts, the schedule list, the .sch files and the
 * calls to the host. Names are matched without regard to letter case, yet saved as typed. Answers
 * to questions are queued before the call that asks them.
 */
#include "config/ScheduleEntry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/config/ScheduleEntryFixture.h"

namespace fs = std::filesystem;

namespace {
// Gives these tests a suite name of their own, apart from the dialog tests on the same fixture.
struct ScheduleEntryTest : ScheduleEntryFixture {};
}  // namespace

TEST_F(ScheduleEntryTest, OkChecksRunInOrderAndTheFirstFailureShowsItsMessageAndFocus) {
    logic.Open(nullptr);
    // A reference to the live form, so what the steps change is what the next Ok reads.
    ScheduleForm& f = logic.Form();
    // Every check fails at first; each step mends the check that failed.
    f.days.fill(false);
    f.name.clear();
    struct Step {
        const char* message;
        ScheduleControl focus;
        std::function<void()> mend;
    };
    // The steps depend on one another: each mend cures the current failure and leaves the form
    // failing the next check. Moving, adding or removing a check in the logic therefore means
    // changing the mends around it as well.
    const Step steps[] = {
        {"Please select a minimum of one day in your schedule.", ScheduleControl::Monday,
         [&] { f.days[6] = true; }},
        {"Please select a delay between sending pictures.", ScheduleControl::Hours,
         [&] {
             // 1 minute 59 seconds is 119 seconds, one short of the two minutes that dial-up
             // needs.
             host.useRas = 1;
             f.minutes = "1";
             f.seconds = "59";
         }},
        {"Please use at least a two minute delay when using a Dial-Up Connection",
         ScheduleControl::Minutes,
         [&] {
             // Back on the network the limit is 5 seconds. The empty minutes box counts as 0,
             // which leaves 4 seconds.
             host.useRas = 0;
             f.minutes = "";
             f.seconds = "4";
         }},
        {"Please set at least a 5 second interval when using a Network Connection",
         ScheduleControl::Seconds, [&] { f.seconds = "5"; }},
        {"Please specify a name for the schedule.", ScheduleControl::Name,
         [&] { f.name = "Untitled"; }},
        {"The schedule name cannot be 'Untitled'.", ScheduleControl::Name,
         [&] { f.name = "Day=Night"; }},
        {"The = is an invalid character. Please change the schedule name.", ScheduleControl::Name,
         [&] { f.name = "Day"; }},
        {"Please select a transfer.", ScheduleControl::Name, [&] { f.transfer = "Nope"; }},
        {"Please select a valid transfer or create one with that name.", ScheduleControl::Transfer,
         [&] { f.transfer = "yard"; }},
        // The New state's times: 12:00 AM to 12:00 AM; then hours of 0 typed by hand.
        {"Please change the start and stop times so they aren't the same.",
         ScheduleControl::StartHour,
         [&] {
             // 0:00 AM and 0:00 PM are different times, so the check for equal times passes and
             // the one for a valid start is reached. Minute 15 then makes the start acceptable,
             // and the stop of 0:00 PM is the next to fail.
             f.startHour = "0";
             f.stopHour = "0";
             f.stopHalf = "PM";
         }},
        {"Please Enter a Valid Start Time", ScheduleControl::StartHour,
         [&] { f.startMinute = "15"; }},
        {"Please Enter a Valid Stop Time", ScheduleControl::StopHour, [&] { f.stopHour = "5"; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.message);
        // Forgets the previous round's message, so the comparison also proves that a single
        // message was shown.
        prompt.Clear();
        const auto result = logic.Ok();
        EXPECT_FALSE(result.closed);
        EXPECT_EQ(result.focus, step.focus);
        EXPECT_EQ(prompt.Texts(), Texts{step.message});
        step.mend();
    }
    // None of the refused attempts may have written a file or set the schedules running again.
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(host.reschedules, 0);

    prompt.Clear();
    EXPECT_TRUE(logic.Ok().closed);
    EXPECT_TRUE(prompt.Texts().empty());
    ASSERT_EQ(schedules.size(), 1u);
    // Typed 0:15 AM is stored as a quarter past midnight.
    EXPECT_EQ(schedules[0]->m_timeStart, LocalTime(2026, 6, 1, 0, 15));
    // The pointer leads to the transfer Yard, while the name keeps the spelling that was typed.
    EXPECT_EQ(schedules[0]->m_pTransfer, Transfer(1));
    EXPECT_EQ(schedules[0]->m_strTransfer, "yard");
}

// Calls Validate instead of Ok, so the limits are tried without saving anything and the cases
// cannot affect one another through the list.
TEST_F(ScheduleEntryTest, IntervalAndTimeLimits) {
    struct Case {
        const char* what;
        int32_t useRas;  // the "Use RAS" setting
        const char *hours, *minutes, *seconds;
        const char *startHour, *startMinute, *startHalf, *stopHour, *stopMinute, *stopHalf;
        const char* message;  // empty: accepted
    };
    // The interval is judged as a total: 1 min 59 s is 119 seconds and refused for dial-up, 2 min
    // is 120 and accepted, and so is 1 hr with 0 minutes. A setting of 2 counts as dial-up just
    // like 1. Times are compared by value and not by text: 13:00 AM equals 1:00 PM, and 12:60 AM
    // is 0 hours plus 60 minutes, so 1:00 AM. An hour of 0 is refused only together with 0
    // minutes, which is why 0:15 passes and 00 with an empty minute box does not.
    const Case cases[] = {
        {"dial-up 1 min 59 s", 1, "0", "1", "59", "9", "00", "AM", "5", "00", "PM",
         "Please use at least a two minute delay when using a Dial-Up Connection"},
        {"dial-up 2 min", 1, "0", "2", "0", "9", "00", "AM", "5", "00", "PM", ""},
        {"dial-up named by another value", 2, "0", "1", "0", "9", "00", "AM", "5", "00", "PM",
         "Please use at least a two minute delay when using a Dial-Up Connection"},
        {"dial-up 1 hr", 1, "1", "0", "0", "9", "00", "AM", "5", "00", "PM", ""},
        {"network 4 s", 0, "0", "0", "4", "9", "00", "AM", "5", "00", "PM",
         "Please set at least a 5 second interval when using a Network Connection"},
        {"network 5 s", 0, "0", "0", "5", "9", "00", "AM", "5", "00", "PM", ""},
        {"network 1 min", 0, "0", "1", "0", "9", "00", "AM", "5", "00", "PM", ""},
        {"9 AM to 9 PM", 0, "0", "1", "0", "9", "00", "AM", "9", "00", "PM", ""},
        {"9 AM to 9 AM", 0, "0", "1", "0", "9", "00", "AM", "9", "0", "AM",
         "Please change the start and stop times so they aren't the same."},
        {"typed 13:00 AM is 1:00 PM", 0, "0", "1", "0", "13", "00", "AM", "1", "00", "PM",
         "Please change the start and stop times so they aren't the same."},
        {"typed 12:60 AM is 1:00 AM", 0, "0", "1", "0", "12", "60", "AM", "1", "00", "AM",
         "Please change the start and stop times so they aren't the same."},
        {"start 0:15", 0, "0", "1", "0", "0", "15", "AM", "5", "00", "PM", ""},
        {"stop typed 00:00", 0, "0", "1", "0", "9", "00", "AM", "00", "", "PM",
         "Please Enter a Valid Stop Time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the whole form back to a valid state, so a case can fail only through the values it
        // sets.
        FillValid("Day");
        ScheduleForm& f = logic.Form();
        host.useRas = c.useRas;
        f.hours = c.hours;
        f.minutes = c.minutes;
        f.seconds = c.seconds;
        f.startHour = c.startHour;
        f.startMinute = c.startMinute;
        f.startHalf = c.startHalf;
        f.stopHour = c.stopHour;
        f.stopMinute = c.stopMinute;
        f.stopHalf = c.stopHalf;
        EXPECT_EQ(logic.Validate().message, c.message);
    }
}

TEST_F(ScheduleEntryTest, ANewScheduleIsStoredAndInsertedAtItsSortedPlace) {
    // Both names sort after Alpha, so the new schedule has to go to the front; appending it would
    // show in the order below.
    AddStored("Beta");
    AddStored("Gamma");
    FillValid("Alpha");
    ScheduleForm& f = logic.Form();
    // 12:00 AM is midnight, 12:30 PM half past noon.
    f.startHour = "12";
    f.startMinute = "00";
    f.stopHour = "12";
    f.stopMinute = "30";
    f.transfer = "ROOF";
    ASSERT_TRUE(logic.Ok().closed);

    EXPECT_EQ(Names(), (Texts{"Alpha", "Beta", "Gamma"}));
    const CSchedule& alpha = *schedules[0];
    EXPECT_FALSE(alpha.m_bActive);
    EXPECT_FALSE(alpha.m_bPending);
    // The typed spelling is kept in the record, and the pointer is found without regard to case.
    EXPECT_EQ(alpha.m_strTransfer, "ROOF");
    EXPECT_EQ(alpha.m_pTransfer, Transfer(0));
    // On the first of the month of saving, in summer time.
    EXPECT_EQ(alpha.m_timeStart, LocalTime(2026, 6, 1, 0, 0));
    EXPECT_EQ(alpha.m_timeStop, LocalTime(2026, 6, 1, 12, 30));
    EXPECT_EQ(alpha.m_nMinutes, 1);
    EXPECT_TRUE(alpha.m_bMonday);
    EXPECT_FALSE(alpha.m_bSunday);
    // The file must hold exactly what the record in memory serializes to, so nothing was changed
    // between storing and inserting.
    EXPECT_EQ(ReadBytes(dir + "/Alpha.sch"), StoredBytes(*schedules[0]));
    // One save leads to one new evaluation of the schedules and one refill of the list.
    EXPECT_EQ(host.reschedules, 1);
    EXPECT_EQ(host.fills, 1);
    EXPECT_TRUE(prompt.Texts().empty());

    // Shown again as typed.
    logic.Open(&alpha);
    EXPECT_EQ(logic.Form().startHour, "12");
    EXPECT_EQ(logic.Form().startMinute, "00");
    EXPECT_EQ(logic.Form().startHalf, "AM");
    EXPECT_EQ(logic.Form().stopHour, "12");
    EXPECT_EQ(logic.Form().stopMinute, "30");
    EXPECT_EQ(logic.Form().stopHalf, "PM");
    // The box shows the transfer's own spelling from the list, although the schedule has ROOF.
    EXPECT_EQ(logic.Form().transfer, "Roof");
    EXPECT_EQ(logic.SelectedName(), 0);
}

TEST_F(ScheduleEntryTest, OpeningShowsTheScheduleAndNewClearsTheForm) {
    CSchedule& beta = AddStored("Beta");
    // Only the name is changed; the pointer still leads to Roof. The form must show Yard, so it
    // goes by the name.
    beta.m_strTransfer = "YARD";
    EXPECT_EQ(logic.Open(&beta), ScheduleControl::Name);
    // Stays bound to the form, so the checks after SelectName and New see the refilled values.
    const ScheduleForm& f = logic.Form();
    EXPECT_EQ(f.name, "Beta");
    EXPECT_EQ(f.days, (std::array<bool, 7>{true, true, true, true, true, false, false}));
    // The five-minute interval is split into hours, minutes and seconds, each shown with two
    // digits.
    EXPECT_EQ((Texts{f.hours, f.minutes, f.seconds}), (Texts{"00", "05", "00"}));
    EXPECT_EQ((Texts{f.startHour, f.startMinute, f.startHalf}), (Texts{"9", "00", "AM"}));
    EXPECT_EQ((Texts{f.stopHour, f.stopMinute, f.stopHalf}), (Texts{"5", "30", "PM"}));
    EXPECT_EQ(f.transfer, "Yard");

    // A transfer that is gone shows none, not the one shown before.
    CSchedule& gamma = AddStored("Gamma");
    gamma.m_strTransfer = "None";
    // Gamma is the second name in the list. Yard was shown just before, so an unknown transfer has
    // to clear the box.
    logic.SelectName(1);
    EXPECT_EQ(f.name, "Gamma");
    EXPECT_EQ(f.transfer, "");

    EXPECT_EQ(logic.New(), ScheduleControl::Name);
    EXPECT_EQ(f.name, "Untitled");
    EXPECT_EQ(f.transfer, "");
    EXPECT_EQ(f.days, (std::array<bool, 7>{true, true, true, true, true, true, true}));
    // The New state uses plain zeros, unlike a stored schedule with its two digits. Start and stop
    // are both 12:00 AM, which Ok refuses until one of them is changed.
    EXPECT_EQ((Texts{f.startHour, f.startMinute, f.stopHour, f.stopMinute, f.hours, f.minutes,
                     f.seconds}),
              (Texts{"12", "0", "12", "0", "0", "0", "0"}));
    EXPECT_EQ(f.startHalf, "AM");
    EXPECT_EQ(f.stopHalf, "AM");
    // Untitled is no entry of the name list, so nothing is selected there.
    EXPECT_EQ(logic.SelectedName(), -1);
}

TEST_F(ScheduleEntryTest, TheTransferListIsSortedAndTheScheduleShowsItsOwnTransfer) {
    // Listed in the order of the folder, the longer name first.
    for (const char* name : {"cam 2", "cam"}) {
        transfers.push_back(std::make_unique<CTransfer>());
        transfers.back()->m_strName = name;
    }
    // Sorted without regard to case: by plain byte values Roof and Yard would come before both
    // cams.
    EXPECT_EQ(logic.TransferNames(), (Texts{"cam", "cam 2", "Roof", "Yard"}));
    CSchedule& day = AddStored("Day");
    // Must match the whole name. The longer "cam 2" stands earlier in the transfer list, so a
    // match by prefix would pick the wrong one.
    day.m_strTransfer = "CAM";
    logic.Open(&day);
    EXPECT_EQ(logic.Form().transfer, "cam");
    ASSERT_TRUE(logic.Ok().closed);
    // AddStored had set the pointer to Roof. Saving looks the transfer up again from the form, and
    // cam is the fourth in the unsorted list.
    EXPECT_EQ(day.m_pTransfer, transfers[3].get());

    // A single transfer is chosen for a new schedule.
    transfers.erase(transfers.begin() + 1, transfers.end());
    logic.New();
    EXPECT_EQ(logic.Form().transfer, "Roof");
}

TEST_F(ScheduleEntryTest, SavingTheShownScheduleChangesItInPlaceAndAnotherOneIsAskedFor) {
    CSchedule& beta = AddStored("Beta");
    CSchedule& gamma = AddStored("Gamma");
    // Beta is shown and keeps its name, so the save replaces it without a question and adds no
    // second entry.
    logic.Open(&beta);
    logic.Form().minutes = "10";
    ASSERT_TRUE(logic.Ok().closed);
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(schedules.size(), 2u);
    EXPECT_EQ(beta.m_nMinutes, 10);

    // Beta shown, Gamma's name typed in other letters: asked, and No changes nothing.
    logic.Open(&beta);
    logic.Form().name = "GAMMA";
    prompt.Answer(MsgResult::No);
    // The name belongs to a schedule other than the one shown, so it would be overwritten. After
    // No the dialog stays open, and neither the name nor the interval of Gamma has changed.
    const auto refused = logic.Ok();
    EXPECT_FALSE(refused.closed);
    EXPECT_EQ(prompt.Texts(), Texts{"'GAMMA'\nThis schedule configuration already exists.\n"
                                    "Replace existing schedule configuration?"});
    EXPECT_EQ(prompt.Requests()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(gamma.m_strName, "Gamma");
    EXPECT_EQ(gamma.m_nMinutes, 5);

    prompt.Answer(MsgResult::Yes);
    // The form still holds the input from the refused attempt, so the same save is now carried
    // through.
    ASSERT_TRUE(logic.Ok().closed);
    EXPECT_EQ(Names(), (Texts{"Beta", "GAMMA"}));
    // The existing object was filled anew and not exchanged, so pointers to it from elsewhere stay
    // valid.
    EXPECT_EQ(schedules[1].get(), &gamma);
    // The 10 comes from Beta, whose values were in the form when Gamma's name was typed.
    EXPECT_EQ(gamma.m_nMinutes, 10);
    // One file per schedule, under the typed spelling.
    EXPECT_TRUE(FileOf("GAMMA"));
    EXPECT_FALSE(FileOf("Gamma"));
}

TEST_F(ScheduleEntryTest, TheActiveScheduleKeepsItsMarkAndTheSettingFollowsItsName) {
    CSchedule& beta = AddStored("Beta");
    beta.m_bActive = true;
    // Both the mark and the shared pointer are set, as they describe the same schedule.
    active = &beta;
    logic.Open(&beta);
    // Differs from Beta in letter case alone, so it is still the shown schedule and no question is
    // queued.
    logic.Form().name = "BETA";
    ASSERT_TRUE(logic.Ok().closed);
    EXPECT_TRUE(beta.m_bActive);
    // The setting holds a name, so a new spelling has to be written there too.
    EXPECT_EQ(host.currentSchedules, Texts{"BETA"});
    EXPECT_EQ(host.reschedules, 1);

    // Deleting it takes the mark out of the setting and evaluates again.
    prompt.Answer(MsgResult::Yes);
    logic.Open(&beta);
    EXPECT_EQ(logic.Delete(), ScheduleControl::Name);
    EXPECT_TRUE(schedules.empty());
    // With the active schedule gone the setting becomes "None", so it does not go on naming a
    // deleted schedule.
    EXPECT_EQ(host.currentSchedules, (Texts{"BETA", "None"}));
    EXPECT_EQ(host.reschedules, 2);
}

TEST_F(ScheduleEntryTest, DeleteAsksRemovesTheFileAndShowsTheNeighbour) {
    AddStored("Alpha");
    AddStored("Beta");
    AddStored("Gamma");
    logic.Open(schedules[1].get());

    prompt.Answer(MsgResult::No);
    // None means the focus stays where it is, since nothing was deleted.
    EXPECT_EQ(logic.Delete(), ScheduleControl::None);
    EXPECT_EQ(prompt.Texts(), Texts{"Delete the 'Beta'schedule configuration?"});
    EXPECT_EQ(schedules.size(), 3u);

    prompt.Answer(MsgResult::Yes);
    // The schedule is looked up by the name in the box, without regard to case, so this still
    // deletes Beta.
    logic.Form().name = "beta";
    EXPECT_EQ(logic.Delete(), ScheduleControl::Name);
    EXPECT_EQ(Names(), (Texts{"Alpha", "Gamma"}));
    EXPECT_FALSE(FileOf("Beta"));
    // The entry now at the same position.
    EXPECT_EQ(logic.Form().name, "Gamma");
    EXPECT_EQ(logic.SelectedName(), 1);
    // Beta was not active, so the schedules need no new evaluation. The list was refilled once,
    // for the deletion and not for the refusal.
    EXPECT_EQ(host.reschedules, 0);
    EXPECT_EQ(host.fills, 1);

    // The last entry: the one before it; then the New state.
    prompt.Answer(MsgResult::Yes);
    // Gamma has no successor that could take its position, so the selection moves back to Alpha.
    logic.Delete();
    EXPECT_EQ(logic.Form().name, "Alpha");
    prompt.Answer(MsgResult::Yes);
    // Alpha was the last one left, and with an empty list the form falls back to the New state.
    logic.Delete();
    EXPECT_TRUE(schedules.empty());
    EXPECT_EQ(logic.Form().name, "Untitled");
}

TEST_F(ScheduleEntryTest, DeleteFailures) {
    AddStored("Beta");
    logic.Open(nullptr);

    // An empty name disables Delete without a question; typing a name enables it again.
    logic.Form().name.clear();
    EXPECT_EQ(logic.Delete(), ScheduleControl::Name);
    EXPECT_FALSE(logic.DeleteEnabled());
    EXPECT_TRUE(prompt.Texts().empty());
    logic.Form().name = "B";
    // The logic learns of a change in the name box through this call; writing to the form alone
    // does not tell it.
    logic.NameEdited();
    EXPECT_TRUE(logic.DeleteEnabled());

    prompt.Answer(MsgResult::Yes);
    logic.Form().name = "Nope";
    // The question comes first and the name is looked up after the Yes, so an unknown name is
    // reported only then.
    logic.Delete();
    EXPECT_EQ(prompt.Texts().back(), "Could Not Delete That Schedule");

    // A file that cannot be deleted (here a folder in its place) keeps the record.
    fs::remove(dir + "/Beta.sch");
    // The folder inside matters: an empty folder could be removed like a file, one with contents
    // cannot.
    fs::create_directories(dir + "/Beta.sch/inside");
    prompt.Answer(MsgResult::Yes);
    logic.Form().name = "Beta";
    logic.Delete();
    EXPECT_EQ(prompt.Texts().back(), "Could not delete the schedule's file:  " + dir + "/Beta.sch");
    // Dropping the record while its file remains would bring the schedule back at the next load.
    EXPECT_EQ(Names(), Texts{"Beta"});

    // A file already gone counts as deleted.
    fs::remove_all(dir + "/Beta.sch");
    prompt.Answer(MsgResult::Yes);
    // The prompts of the whole test are still recorded, so the count before the call is needed to
    // see what it adds.
    const std::size_t said = prompt.Texts().size();
    logic.Delete();
    EXPECT_TRUE(schedules.empty());
    EXPECT_EQ(prompt.Texts().size(), said + 1);  // the question only
}

TEST_F(ScheduleEntryTest, AScheduleFileThatCannotBeWrittenIsReportedAndKeptInTheList) {
    // Without its folder the store cannot write the file.
    fs::remove_all(dir);
    FillValid("Day");
    // The dialog closes all the same, and the schedule stays usable in memory after the message.
    EXPECT_TRUE(logic.Ok().closed);
    EXPECT_EQ(prompt.Texts(), Texts{"Could not save the schedule to disk"});
    EXPECT_EQ(Names(), Texts{"Day"});
}

TEST_F(ScheduleEntryTest, EditTransferShowsTheTypedTransferAndPicksTheSavedOne) {
    FillValid("Day");
    logic.Form().transfer = "roof";
    // Plays the part of the user who saves a transfer in the other dialog: the setting names it,
    // and true reports that it was saved.
    host.onEditTransfer = [&] {
        host.currentTransfer = "YARD";
        return true;
    };
    logic.EditTransfer();
    // The name is handed over as it stands in the box, in lower case.
    EXPECT_EQ(host.editedTransfers, Texts{"roof"});
    // The setting says YARD, and the box takes the spelling of the transfer list.
    EXPECT_EQ(logic.Form().transfer, "Yard");

    // A setting that names no transfer leaves the box as it was.
    host.currentTransfer = "Gone";
    logic.EditTransfer();
    EXPECT_EQ(logic.Form().transfer, "Yard");

    // Cancel keeps the schedule's own transfer, though the setting names another.
    host.currentTransfer = "Roof";
    host.onEditTransfer = [] { return false; };
    logic.EditTransfer();
    EXPECT_EQ(logic.Form().transfer, "Yard");

    logic.Help();
    EXPECT_EQ(host.helpPages, Texts{"schhelp.htm"});
}

TEST_F(ScheduleEntryTest, AnEmptyListIsLoadedFromTheFolderWhenTheDialogIsMade) {
    AddStored("Beta");
    AddStored("Alpha");
    host.currentSchedule = "beta";
    // A separate empty list, since the fixture's own already holds the two schedules and would not
    // be loaded.
    ScheduleList loaded;
    CScheduleEntry fresh(loaded, transfers, active, store, prompt, host);
    ASSERT_EQ(loaded.size(), 2u);
    // Stored as Beta and then Alpha, but loaded in sorted order.
    EXPECT_EQ(loaded[0]->m_strName, "Alpha");
    EXPECT_FALSE(loaded[0]->m_bActive);
    // The setting "beta" finds Beta without regard to case, and the mark is set from it during the
    // load.
    EXPECT_TRUE(loaded[1]->m_bActive);
    // Loading also connects the schedule to its transfer, found by the stored name Roof.
    EXPECT_EQ(loaded[1]->m_pTransfer, Transfer(0));

    // A list that holds schedules is left as it is.
    const std::size_t before = schedules.size();
    // Loading again here would add the two schedules on disk a second time.
    CScheduleEntry again(schedules, transfers, active, store, prompt, host);
    EXPECT_EQ(schedules.size(), before);
}
