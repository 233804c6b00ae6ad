/*
 * Moves a schedule's stored fields through an archive and turns them into numbers and list texts.
 * The three clock texts go through one helper that converts to local time, so they depend on the
 * time zone in force; the interval and day texts come straight from the fields.
 */
#include "config/Schedule.h"

#include <cstdio>

#include "config/Archive.h"

namespace {
// The local time of day on the 12-hour clock: "9:05 AM", with seconds "9:05:07 AM".
std::string ClockText(std::time_t when, bool withSeconds) {
    std::tm tm{};
    localtime_r(&when, &tm);
    // Hours 0 and 12 both leave remainder 0 and show as 12: 0 gives 12 AM, 12 gives 12 PM, 13
    // gives 1 PM.
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    const char* half = tm.tm_hour < 12 ? "AM" : "PM";
    char text[32];
    if (withSeconds) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour, tm.tm_min, tm.tm_sec, half);
    } else {
        std::snprintf(text, sizeof text, "%d:%02d %s", hour, tm.tm_min, half);
    }
    return text;
}
}  // namespace

void CSchedule::Serialize(CArchive& ar) {
    // The calls pass no field names, so their order matters and differs from the order of the
    // members in the class.
    ar.TimeField(m_timeStart);
    ar.TimeField(m_timeStop);
    ar.Field(m_bMonday);
    ar.Field(m_bTuesday);
    ar.Field(m_bWednesday);
    ar.Field(m_bThursday);
    ar.Field(m_bFriday);
    ar.Field(m_bSaturday);
    ar.Field(m_bSunday);
    ar.Field(m_nHours);
    ar.Field(m_nMinutes);
    ar.Field(m_nSeconds);
    ar.Field(m_strName);
    ar.Field(m_strReserved);
    ar.Field(m_strTransfer);
}

int32_t CSchedule::GetIntervalSeconds() const {
    // 1 hr 5 min 0 sec gives 3600 + 300 + 0 = 3900.
    return m_nHours * 3600 + m_nMinutes * 60 + m_nSeconds;
}

std::string CSchedule::GetDaysText() const {
    const std::pair<bool, const char*> days[] = {
        {m_bMonday, "Mo "}, {m_bTuesday, "Tu "},  {m_bWednesday, "We "}, {m_bThursday, "Th "},
        {m_bFriday, "Fr "}, {m_bSaturday, "Sa "}, {m_bSunday, "Su "},
    };
    std::string text;
    for (const auto& [set, abbreviation] : days) {
        // Monday and Friday give "Mo Fr "; no day set leaves the text empty.
        if (set) {
            text += abbreviation;
        }
    }
    return text;
}

std::string CSchedule::GetIntervalText() const {
    return std::to_string(m_nHours) + " hr " + std::to_string(m_nMinutes) + " min " +
           std::to_string(m_nSeconds) + " sec";
}

std::string CSchedule::GetStartText() const {
    return ClockText(m_timeStart, false);
}

std::string CSchedule::GetStopText() const {
    return ClockText(m_timeStop, false);
}

std::string CSchedule::GetNextText() const {
    return ClockText(m_timeNext, true);
}
