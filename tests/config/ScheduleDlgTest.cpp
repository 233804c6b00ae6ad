/*
 * Drives the real CScheduleDlg through its widgets, on top of the shared fixture's lists, files
 * and recorded prompts. A test opens the dialog, finds controls by number, clicks or types, and
 * then looks at the widgets, the schedule list and the folder. This covers the wiring between the
 * widgets and the logic, while the rules themselves are tested on CScheduleEntry directly.
 */
#include "config/ui/ScheduleDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "tests/config/ScheduleEntryFixture.h"

namespace {
// Holds the dialog in the derived part, so it is destroyed before the logic and the lists it works
// on.
struct ScheduleDlgTest : ScheduleEntryFixture {
    std::unique_ptr<CScheduleDlg> dialog;

    // A null schedule opens the dialog in its New state; otherwise the given one is shown.
    void Open(const CSchedule* shown) {
        dialog = std::make_unique<CScheduleDlg>(logic, shown);
        dialog->show();
    }
    // qobject_cast gives null for a control of another class, so this checks the widget type as
    // well as the number. The id is printed to tell which control it was.
    template <class W>
    W* Get(int id) const {
        auto* w = qobject_cast<W*>(dialog->Control(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QString Edit(int id) const { return Get<QLineEdit>(id)->text(); }
    void Click(int id) { Get<QPushButton>(id)->click(); }
};
}  // namespace

TEST_F(ScheduleDlgTest, EveryControlCarriesItsIdAndTheDialogShowsTheSchedule) {
    AddStored("Beta");
    Open(schedules[0].get());
    EXPECT_EQ(dialog->windowTitle(), "Schedule Entry");
    for (int id : {1220, 1198, 1101, 1098, 1103, 1196, 1192, 1185, 1107, 1113, 1188,
                   1115, 1116, 1128, 1117, 1118, 1120, 1121, 1181, 1123, 1124, 1125,
                   1126, 1127, 1219, 1014, 1223, 256,  6,    7,    257}) {
        EXPECT_NE(dialog->Control(id), nullptr) << id;
    }
    EXPECT_EQ(Get<QComboBox>(1220)->currentText(), "Beta");
    EXPECT_EQ(Get<QComboBox>(1220)->count(), 1);
    EXPECT_EQ(Get<QComboBox>(1219)->currentText(), "Roof");
    EXPECT_EQ(Get<QComboBox>(1219)->count(), 2);
    // The stored 9:00 to 17:30 appears in twelve-hour form: 9, 00, AM and 5, 30, PM. The hour is
    // not padded, while the minutes have two digits.
    EXPECT_EQ(Edit(1198), "9");
    EXPECT_EQ(Edit(1101), "00");
    EXPECT_EQ(Get<QComboBox>(1196)->currentText(), "AM");
    EXPECT_EQ(Edit(1192), "5");
    EXPECT_EQ(Edit(1185), "30");
    EXPECT_EQ(Get<QComboBox>(1188)->currentText(), "PM");
    EXPECT_EQ(Edit(1116), "05");
    // 1125 is Friday and 1126 Saturday, the border of the stored Monday to Friday.
    EXPECT_TRUE(Get<QCheckBox>(1125)->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(1126)->isChecked());
    EXPECT_EQ(Get<QPushButton>(1223)->text(), "OK");
    EXPECT_TRUE(Get<QPushButton>(1223)->isDefault());

    // New clears what Beta had filled in. All days come back checked, and no transfer is chosen
    // since there are two to choose from.
    Click(6);
    EXPECT_EQ(Get<QComboBox>(1220)->currentText(), "Untitled");
    EXPECT_EQ(Edit(1115), "0");
    EXPECT_TRUE(Get<QCheckBox>(1126)->isChecked());
    EXPECT_EQ(Get<QComboBox>(1219)->currentText(), "");
}

TEST_F(ScheduleDlgTest, SpinButtonsWrapAndTheNumberBoxesTakeDigitsOnly) {
    Open(nullptr);
    QScrollBar* hourSpin = Get<QScrollBar>(1098);
    hourSpin->setValue(12);
    EXPECT_EQ(Edit(1198), "12");
    // Hours run from 1 to 12, so a step up from 12 gives 1 and a step down from 1 gives 12.
    hourSpin->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Edit(1198), "1");
    hourSpin->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Edit(1198), "12");
    // The seconds run from 0 to 59, and a step down from 0 wraps to 59.
    Get<QScrollBar>(1120)->setValue(0);
    Get<QScrollBar>(1120)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Edit(1128), "59");

    QLineEdit* hours = Get<QLineEdit>(1115);
    hours->clear();
    // Real key events pass through the box's input filter, which drops the letters and leaves 12.
    QTest::keyClicks(hours, "a1b2");
    EXPECT_EQ(hours->text(), "12");
    // Typing moves the spin button along.
    EXPECT_EQ(Get<QScrollBar>(1117)->value(), 12);
    EXPECT_EQ(Get<QLineEdit>(1198)->maxLength(), 2);
}

TEST_F(ScheduleDlgTest, OkShowsTheFailedCheckFocusesItsControlAndSavesAValidForm) {
    Open(nullptr);
    // The New state has all seven days checked, so they are cleared to make the first check fail.
    for (int id : {1121, 1181, 1123, 1124, 1125, 1126, 1127}) {
        Get<QCheckBox>(id)->setChecked(false);
    }
    dialog->activateWindow();
    Click(1223);
    EXPECT_EQ(prompt.Texts(), Texts{"Please select a minimum of one day in your schedule."});
    EXPECT_EQ(dialog->focusWidget(), dialog->Control(1121));
    EXPECT_TRUE(dialog->isVisible());

    Get<QCheckBox>(1121)->setChecked(true);
    Get<QComboBox>(1220)->setEditText("Day");
    // Lower case on purpose: the text must still find the transfer Yard.
    Get<QComboBox>(1219)->setEditText("yard");
    Get<QLineEdit>(1116)->setText("10");
    Get<QLineEdit>(1198)->setText("9");
    Get<QLineEdit>(1192)->setText("5");
    Get<QComboBox>(1188)->setCurrentText("PM");
    Click(1223);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(schedules.size(), 1u);
    const CSchedule& day = *schedules[0];
    EXPECT_EQ(day.m_strName, "Day");
    EXPECT_EQ(day.m_pTransfer, Transfer(1));
    EXPECT_EQ(day.m_nMinutes, 10);
    // The fixture's clock stands at 15 June 2026, and saved times are put on the first of that
    // month.
    EXPECT_EQ(day.m_timeStop, LocalTime(2026, 6, 1, 17, 0));
    EXPECT_TRUE(day.m_bMonday);
    EXPECT_FALSE(day.m_bTuesday);
    EXPECT_TRUE(FileOf("Day"));
}

TEST_F(ScheduleDlgTest, DeleteAndTheNameListFollowTheLogic) {
    AddStored("Alpha");
    AddStored("Beta");
    Open(schedules[0].get());
    // Choosing from the name list shows that schedule.
    Get<QComboBox>(1220)->setCurrentIndex(1);
    // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the test sends
    // it itself.
    emit Get<QComboBox>(1220)->activated(1);
    EXPECT_EQ(Get<QComboBox>(1220)->currentText(), "Beta");

    // The answer has to be ready before the click, as the question is asked while the click is
    // handled.
    prompt.Answer(MsgResult::Yes);
    Click(7);
    EXPECT_EQ(prompt.Texts(), Texts{"Delete the 'Beta'schedule configuration?"});
    EXPECT_EQ(Get<QComboBox>(1220)->count(), 1);
    // Beta was the last entry, so the one before it is shown.
    EXPECT_EQ(Get<QComboBox>(1220)->currentText(), "Alpha");
    EXPECT_FALSE(FileOf("Beta"));

    // An empty name disables Delete; typing one enables it again.
    Get<QComboBox>(1220)->setEditText("");
    Click(7);
    EXPECT_FALSE(Get<QPushButton>(7)->isEnabled());
    Get<QComboBox>(1220)->setEditText("A");
    EXPECT_TRUE(Get<QPushButton>(7)->isEnabled());

    Click(257);
    EXPECT_EQ(host.helpPages, Texts{"schhelp.htm"});
    Click(256);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(schedules.size(), 1u);
}
