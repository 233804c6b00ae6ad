#include "config/ScheduleEntry.h"

#include <algorithm>
#include <cstdio>

#include "config/ConnectionKind.h"
#include "config/NameList.h"
#include "config/RecordName.h"
#include "config/TransferNames.h"
#include "framework/Prompt.h"

namespace {
constexpr const char* kAm = "AM";
constexpr const char* kPm = "PM";
// The longest file name, of which the extension takes four bytes.
constexpr std::size_t kMaxFileName = 255;

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

template <class Record>
Record* Named(const std::vector<std::unique_ptr<Record>>& list, const std::string& name) {
    const auto at = std::find_if(list.begin(), list.end(), [&](const auto& record) {
        return SameRecordName(record->m_strName, name);
    });
    return at != list.end() ? at->get() : nullptr;
}

// The hour on the 12-hour clock and its half, as the boxes show a local time.
void ShowClock(std::time_t when, std::string& hour, std::string& minute, std::string& half) {
    std::tm tm{};
    localtime_r(&when, &tm);
    hour = std::to_string(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12);
    minute = TwoDigits(tm.tm_min);
    half = tm.tm_hour < 12 ? kAm : kPm;
}

void SetDays(CSchedule& s, const std::array<bool, 7>& days) {
    s.m_bMonday = days[0];
    s.m_bTuesday = days[1];
    s.m_bWednesday = days[2];
    s.m_bThursday = days[3];
    s.m_bFriday = days[4];
    s.m_bSaturday = days[5];
    s.m_bSunday = days[6];
}
}  // namespace

namespace {
// The hour of the day the boxes give: "PM" adds 12 below 12, 12 "AM" is 0. Hours typed past 12
// are taken as they are.
int ClockHour(const std::string& hour, const std::string& half) {
    const int h = ReadBoxNumber(hour);
    const bool pm = half == kPm;
    if (pm && h < 12) {
        return h + 12;
    }
    return h == 12 && !pm ? 0 : h;
}

int MinuteOfDay(const std::string& hour, const std::string& minute, const std::string& half) {
    constexpr int kMinutesPerDay = 24 * 60;
    // Minutes and hours past their range carry over as on a clock, as the saved time does.
    const long total = static_cast<long>(ClockHour(hour, half)) * 60 + ReadBoxNumber(minute);
    return static_cast<int>(total % kMinutesPerDay);
}
}  // namespace

int ReadBoxNumber(const std::string& text) {
    constexpr int kLargest = 1'000'000;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = std::min(kLargest, value * 10 + (c - '0'));
    }
    return value;
}

CScheduleEntry::CScheduleEntry(ScheduleList& schedules, const TransferList& transfers,
                               CSchedule*& activeSchedule, CScheduleStore& store, IPrompt& prompt,
                               IScheduleEntryHost& host, std::function<std::time_t()> now)
    : m_schedules(schedules),
      m_transfers(transfers),
      m_pActiveSchedule(activeSchedule),
      m_store(store),
      m_prompt(prompt),
      m_host(host),
      m_now(std::move(now)) {
    if (m_schedules.empty()) {
        m_store.LoadSchedules(m_schedules, m_host.CurrentScheduleSetting(),
                              [this](const std::string& name) { return Named(m_transfers, name); });
    }
}

std::vector<std::string> CScheduleEntry::ScheduleNames() const {
    std::vector<std::string> names;
    for (const auto& s : m_schedules) {
        names.push_back(s->m_strName);
    }
    return names;
}

std::vector<std::string> CScheduleEntry::TransferNames() const {
    std::vector<std::string> names;
    for (const auto& t : m_transfers) {
        names.push_back(t->m_strName);
    }
    // The transfer list is a sorted combo box.
    SortNamesIgnoringCase(names);
    return names;
}

ScheduleControl CScheduleEntry::Open(const CSchedule* shown) {
    ResetHalves();
    if (shown == nullptr) {
        return New();
    }
    ShowSchedule(*shown);
    return ScheduleControl::Name;
}

void CScheduleEntry::ResetHalves() {
    m_form.startHalf = kAm;
    m_form.stopHalf = kAm;
}

void CScheduleEntry::ShowSchedule(const CSchedule& s) {
    m_form.days = {s.m_bMonday, s.m_bTuesday,  s.m_bWednesday, s.m_bThursday,
                   s.m_bFriday, s.m_bSaturday, s.m_bSunday};
    m_form.hours = TwoDigits(s.m_nHours);
    m_form.minutes = TwoDigits(s.m_nMinutes);
    m_form.seconds = TwoDigits(s.m_nSeconds);
    ShowClock(s.m_timeStart, m_form.startHour, m_form.startMinute, m_form.startHalf);
    ShowClock(s.m_timeStop, m_form.stopHour, m_form.stopMinute, m_form.stopHalf);
    // The transfer of that name, else the first whose name begins with it; a schedule whose
    // transfer is gone shows none rather than the one shown before.
    const std::vector<std::string> names = TransferNames();
    const int transfer = FindListedName(names, s.m_strTransfer);
    m_form.transfer = transfer >= 0 ? names[transfer] : std::string();
    m_form.name = s.m_strName;
    m_nSelected = -1;
    for (std::size_t i = 0; i < m_schedules.size(); ++i) {
        if (m_schedules[i].get() == &s) {
            m_nSelected = static_cast<int>(i);
        }
    }
    m_pShown = &s;
    m_bDeleteEnabled = true;
}

void CScheduleEntry::SelectName(int index) {
    if (index >= 0 && index < static_cast<int>(m_schedules.size())) {
        ShowSchedule(*m_schedules[index]);
    }
}

void CScheduleEntry::NameEdited() {
    if (!m_form.name.empty()) {
        m_bDeleteEnabled = true;
    }
}

ScheduleControl CScheduleEntry::New() {
    ResetHalves();
    m_form.name = "Untitled";
    // With a single transfer there is nothing to choose.
    m_form.transfer = m_transfers.size() == 1 ? m_transfers.front()->m_strName : std::string();
    m_form.days.fill(true);
    for (std::string* box : {&m_form.startMinute, &m_form.stopMinute, &m_form.hours,
                             &m_form.minutes, &m_form.seconds}) {
        box->assign(1, '0');  // not = "0": GCC 12 at -O3 warns of a false overlap
    }
    // The hour boxes count 1 to 12: 12 AM is midnight.
    m_form.startHour.assign("12", 2);
    m_form.stopHour.assign("12", 2);
    m_nSelected = -1;
    m_pShown = nullptr;
    m_bDeleteEnabled = true;
    return ScheduleControl::Name;
}

CScheduleEntry::Check CScheduleEntry::Validate() const {
    const ScheduleForm& f = m_form;
    const int hours = ReadBoxNumber(f.hours);
    const int minutes = ReadBoxNumber(f.minutes);
    const int seconds = ReadBoxNumber(f.seconds);
    if (std::none_of(f.days.begin(), f.days.end(), [](bool d) { return d; })) {
        return {"Please select a minimum of one day in your schedule.", ScheduleControl::Monday};
    }
    if (hours == 0 && minutes == 0 && seconds == 0) {
        return {"Please select a delay between sending pictures.", ScheduleControl::Hours};
    }
    const bool dialUp = UsesDialUpConnection(m_host.GetUseRas());
    if (dialUp && hours == 0 && minutes < 2) {
        return {"Please use at least a two minute delay when using a Dial-Up Connection",
                ScheduleControl::Minutes};
    }
    if (!dialUp && hours == 0 && minutes == 0 && seconds < 5) {
        return {"Please set at least a 5 second interval when using a Network Connection",
                ScheduleControl::Seconds};
    }
    std::string nameProblem = CheckScheduleName(f.name);
    if (nameProblem.empty()) {
        nameProblem = CheckNameAsFileName(f.name, "schedule", kMaxFileName - 4);
    }
    if (!nameProblem.empty()) {
        return {nameProblem, ScheduleControl::Name};
    }
    if (f.transfer.empty()) {
        return {"Please select a transfer.", ScheduleControl::Name};
    }
    if (Named(m_transfers, f.transfer) == nullptr) {
        return {"Please select a valid transfer or create one with that name.",
                ScheduleControl::Transfer};
    }
    const int startHour = ReadBoxNumber(f.startHour);
    const int startMinute = ReadBoxNumber(f.startMinute);
    const int stopHour = ReadBoxNumber(f.stopHour);
    const int stopMinute = ReadBoxNumber(f.stopMinute);
    // Compared as the times of day they are saved as, so that a typed 13:00 AM is 1:00 PM.
    if (MinuteOfDay(f.startHour, f.startMinute, f.startHalf) ==
        MinuteOfDay(f.stopHour, f.stopMinute, f.stopHalf)) {
        return {"Please change the start and stop times so they aren't the same.",
                ScheduleControl::StartHour};
    }
    if (startHour == 0 && startMinute == 0) {
        return {"Please Enter a Valid Start Time", ScheduleControl::StartHour};
    }
    if (stopHour == 0 && stopMinute == 0) {
        return {"Please Enter a Valid Stop Time", ScheduleControl::StopHour};
    }
    return {};
}

CScheduleEntry::OkResult CScheduleEntry::Ok() {
    const Check check = Validate();
    if (!check.message.empty()) {
        m_prompt.Message(check.message);
        return {false, check.focus};
    }
    if (!Save(Named(m_transfers, m_form.transfer))) {
        return {false, ScheduleControl::Name};
    }
    m_host.Reschedule();
    m_host.FillScheduleList();
    return {true, ScheduleControl::None};
}

std::time_t CScheduleEntry::TimeOnFirstOfMonth(const std::string& hour, const std::string& minute,
                                               const std::string& half) const {
    const int h = ClockHour(hour, half);
    const std::time_t now = m_now();
    std::tm tm{};
    localtime_r(&now, &tm);
    tm.tm_mday = 1;
    // Hours and minutes past their range (typed by hand) carry over as on a clock; only the
    // time of day is kept.
    tm.tm_hour = h;
    tm.tm_min = ReadBoxNumber(minute);
    tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

bool CScheduleEntry::Save(CTransfer* transfer) {
    CSchedule* record = Named(m_schedules, m_form.name);
    // Saving over the schedule shown is its edit; over another one it replaces that one.
    if (record != nullptr && record != m_pShown &&
        m_prompt.Message("'" + m_form.name +
                             "'\nThis schedule configuration already exists.\n"
                             "Replace existing schedule configuration?",
                         MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) {
        return false;
    }
    std::unique_ptr<CSchedule> fresh;
    if (record == nullptr) {
        fresh = std::make_unique<CSchedule>();
        record = fresh.get();
    }
    record->m_strName = m_form.name;
    record->m_strTransfer = m_form.transfer;
    record->m_strReserved.clear();
    record->m_pTransfer = transfer;
    record->m_timeStart =
        TimeOnFirstOfMonth(m_form.startHour, m_form.startMinute, m_form.startHalf);
    record->m_timeStop = TimeOnFirstOfMonth(m_form.stopHour, m_form.stopMinute, m_form.stopHalf);
    record->m_nHours = ReadBoxNumber(m_form.hours);
    record->m_nMinutes = ReadBoxNumber(m_form.minutes);
    record->m_nSeconds = ReadBoxNumber(m_form.seconds);
    SetDays(*record, m_form.days);
    // The setting follows a new spelling of the active schedule's name.
    if (record->m_bActive) {
        m_host.SetCurrentSchedule(record->m_strName);
    }
    if (!m_store.StoreSchedule(*record)) {
        m_prompt.Message("Could not save the schedule to disk");
    }
    if (fresh) {
        fresh->m_bActive = false;
        fresh->m_bPending = false;
        const auto at = std::find_if(m_schedules.begin(), m_schedules.end(), [&](const auto& s) {
            return !RecordNameLess(s->m_strName, fresh->m_strName);
        });
        m_schedules.insert(at, std::move(fresh));
    }
    return true;
}

ScheduleControl CScheduleEntry::Delete() {
    const std::string name = m_form.name;
    if (name.empty()) {
        m_bDeleteEnabled = false;
        return ScheduleControl::Name;
    }
    if (m_prompt.Message("Delete the '" + name + "'schedule configuration?", MsgButtons::YesNo) !=
        MsgResult::Yes) {
        return ScheduleControl::None;
    }
    const auto at = std::find_if(m_schedules.begin(), m_schedules.end(),
                                 [&](const auto& s) { return SameRecordName(s->m_strName, name); });
    if (at == m_schedules.end()) {
        m_prompt.Message("Could Not Delete That Schedule");
        return ScheduleControl::None;
    }
    if (!m_store.DeleteSchedule(**at)) {
        m_prompt.Message("Could not delete the schedule's file:  " + m_store.FilePathOf(**at));
        return ScheduleControl::None;
    }
    const std::size_t position = static_cast<std::size_t>(at - m_schedules.begin());
    std::unique_ptr<CSchedule> removed = std::move(*at);
    m_schedules.erase(at);
    if (m_pShown == removed.get()) {
        m_pShown = nullptr;
    }
    // A schedule made later under the same name must not inherit the mark at the next start.
    if (removed->m_bActive) {
        m_host.SetCurrentSchedule("None");
    }
    if (m_pActiveSchedule == removed.get()) {
        m_host.Reschedule();
    }
    removed.reset();
    // The bar's list would otherwise keep a row for the schedule until its next refill.
    m_host.FillScheduleList();
    if (position < m_schedules.size()) {
        ShowSchedule(*m_schedules[position]);
    } else if (!m_schedules.empty()) {
        ShowSchedule(*m_schedules.back());
    } else {
        New();
    }
    return ScheduleControl::Name;
}

void CScheduleEntry::EditTransfer() {
    // Cancel leaves the schedule's own transfer chosen, whatever the setting names.
    if (!m_host.EditTransfer(m_form.transfer)) {
        return;
    }
    // The transfer list is read afresh from the records whenever it is shown.
    const std::vector<std::string> names = TransferNames();
    const int chosen = FindNameIgnoringCase(names, m_host.CurrentTransferSetting());
    if (chosen >= 0) {
        m_form.transfer = names[chosen];
    }
}

void CScheduleEntry::Help() {
    m_host.ShowHelpPage("schhelp.htm");
}
