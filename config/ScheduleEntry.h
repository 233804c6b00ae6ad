#pragma once
// What the Schedule Entry dialog does, without widgets: the values of its form, the checks of OK
// in their order with the message and the control that takes the focus, saving and deleting with
// their questions, and the evaluation after a save. The Qt dialog binds its controls to it.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "config/ScheduleStore.h"
#include "config/TransferStore.h"

class IPrompt;

// The dialog's controls, by the ids their widgets carry.
enum class ScheduleControl : int {
    None = 0,
    Name = 1220,
    StartHour = 1198,
    StartMinute = 1101,
    StartHalf = 1196,
    StopHour = 1192,
    StopMinute = 1185,
    StopHalf = 1188,
    Hours = 1115,
    Minutes = 1116,
    Seconds = 1128,
    Monday = 1121,
    Transfer = 1219,
};

// The form as the controls show it: numbers as typed, "AM" or "PM", the days Monday to Sunday.
struct ScheduleForm {
    std::string name;
    std::string startHour, startMinute, startHalf;
    std::string stopHour, stopMinute, stopHalf;
    std::string hours, minutes, seconds;
    std::array<bool, 7> days{};
    std::string transfer;
};

// What the dialog needs from the application.
class IScheduleEntryHost {
public:
    virtual ~IScheduleEntryHost() = default;
    // The "Use RAS" setting, which names the connection in use.
    virtual int32_t GetUseRas() = 0;
    // The schedule evaluation; it refills the schedule bar when it is done.
    virtual void Reschedule() = 0;
    // Rebuilds the schedule bar's list.
    virtual void FillScheduleList() = 0;
    // Opens a help page of the help folder.
    virtual void ShowHelpPage(const std::string& page) = 0;
    // The Transfer Entry dialog showing the named transfer (none when no transfer has that name);
    // afterwards the current transfer is what it was before. True when it closed with OK.
    virtual bool EditTransfer(const std::string& name) = 0;
    // The "Current Transfer" setting, which the transfer dialog writes when it saves.
    virtual std::string CurrentTransferSetting() = 0;
    // The "Current Schedule" setting, which names the schedule with the active mark.
    virtual std::string CurrentScheduleSetting() = 0;
    virtual void SetCurrentSchedule(const std::string& name) = 0;
};

class CScheduleEntry {
public:
    // The lists and the active schedule are the application's; an empty schedule list is filled
    // from the store first. now gives the date a saved schedule's times are put on.
    CScheduleEntry(
        ScheduleList& schedules, const TransferList& transfers, CSchedule*& activeSchedule,
        CScheduleStore& store, IPrompt& prompt, IScheduleEntryHost& host,
        std::function<std::time_t()> now = [] { return std::time(nullptr); });

    // Shows the schedule, or the New state without one; the focus goes to the name box.
    ScheduleControl Open(const CSchedule* shown);

    ScheduleForm& Form() { return m_form; }
    const ScheduleForm& Form() const { return m_form; }
    // The name list: every schedule's name in list order; the n-th name is the n-th record.
    std::vector<std::string> ScheduleNames() const;
    std::vector<std::string> TransferNames() const;
    // The entry of the name list that is selected; -1 when none.
    int SelectedName() const { return m_nSelected; }
    bool DeleteEnabled() const { return m_bDeleteEnabled; }

    // A choice in the name list shows the record at that position.
    void SelectName(int index);
    // The name box was edited: Delete can act on the new text.
    void NameEdited();
    ScheduleControl New();

    struct OkResult {
        bool closed = false;  // saved: the dialog closes with OK
        ScheduleControl focus = ScheduleControl::None;
    };
    // Checks the form and saves it; when a check fails its message is shown and the dialog stays.
    OkResult Ok();
    // Deletes the named schedule after asking; the control to focus.
    ScheduleControl Delete();
    // The Transfer Entry dialog for the transfer named in the transfer box; afterwards the box
    // shows the transfer the "Current Transfer" setting names.
    void EditTransfer();
    void Help();

    // The first failed check's message and control; empty message when the form may be saved.
    struct Check {
        std::string message;
        ScheduleControl focus = ScheduleControl::None;
    };
    Check Validate() const;

private:
    void ShowSchedule(const CSchedule& s);
    void ResetHalves();
    // The local time of the typed hour and minute on the first day of this month.
    std::time_t TimeOnFirstOfMonth(const std::string& hour, const std::string& minute,
                                   const std::string& half) const;
    bool Save(CTransfer* transfer);

    ScheduleList& m_schedules;
    const TransferList& m_transfers;
    CSchedule*& m_pActiveSchedule;
    CScheduleStore& m_store;
    IPrompt& m_prompt;
    IScheduleEntryHost& m_host;
    std::function<std::time_t()> m_now;

    ScheduleForm m_form;
    int m_nSelected = -1;
    // The record last shown, so that saving over another one asks first.
    const CSchedule* m_pShown = nullptr;
    bool m_bDeleteEnabled = true;
};

// A number as a box holds it: decimal digits, an empty box 0; far too many digits stay large.
int ReadBoxNumber(const std::string& text);
