#pragma once
// A schedule: on which days, between which start and stop time of day, how often, and with which
// transfer images are sent. One record per file in the schedule folder.
#include <cstdint>
#include <ctime>
#include <string>

class CArchive;
class CTransfer;

class CSchedule {
public:
    // Not stored: the active mark comes from the "Current Schedule" setting at loading.
    bool m_bActive = false;
    // Not stored: the evaluator's mark of a send still due in the current window.
    bool m_bPending = false;
    int32_t m_nSeconds = 0;
    int32_t m_nMinutes = 0;
    int32_t m_nHours = 0;
    std::string m_strName;
    std::string m_strTransfer;  // a transfer's name, or "None"
    std::string m_strReserved;  // always empty; kept as read
    bool m_bMonday = false;
    bool m_bTuesday = false;
    bool m_bWednesday = false;
    bool m_bThursday = false;
    bool m_bFriday = false;
    bool m_bSaturday = false;
    bool m_bSunday = false;
    // Only the local time of day of these two counts.
    std::time_t m_timeStart = 0;
    std::time_t m_timeStop = 0;
    // Not stored: the next send time the evaluator worked out.
    std::time_t m_timeNext = 0;
    // Not stored: the transfer that m_strTransfer names, looked up by the store; none when no
    // transfer has that name.
    CTransfer* m_pTransfer = nullptr;
    // Not stored: the file this record was loaded from or last stored to, in its folder; empty
    // for a record that has none yet (see config/RecordLoader.h).
    std::string m_strFileName;

    // Walks the file's field list; loading leaves the fields that are not stored alone.
    void Serialize(CArchive& ar);

    std::string GetName() const { return m_strName; }
    int32_t GetIntervalSeconds() const;

    // The schedule list's texts.
    std::string GetDaysText() const;      // "Mo Tu " ...: each set day and a space
    std::string GetIntervalText() const;  // "1 hr 5 min 0 sec"
    std::string GetStartText() const;     // "9:05 AM"
    std::string GetStopText() const;
    std::string GetNextText() const;  // "10:30:03 AM"
};
