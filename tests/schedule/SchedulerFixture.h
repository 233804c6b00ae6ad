/*
 * Runs a CScheduler in a chosen time zone and turns readable dates into the time_t values that
 * tests compare. A test builds the fixture first, then adds schedules and sets the clock, because
 * local times are worked out in the zone the fixture puts in force. Reschedule then leaves its
 * results in the shared active pointer, the schedules, the timer's record and the bar texts.
 */
#pragma once
// The evaluator with a still-standing clock, a timer and a schedule bar that only record, and
// schedules made the way the Schedule Entry dialog makes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "config/Transfer.h"
#include "schedule/NextSendText.h"
#include "schedule/ScheduleTimerControl.h"
#include "schedule/ScheduleView.h"
#include "schedule/Scheduler.h"
#include "tests/support/FakeScheduleClock.h"
#include "tests/support/TimeZoneScope.h"

// "2026-06-02 10:20:00" as calendar fields.
inline std::tm ParseFields(const char* text) {
    std::tm tm{};
    std::sscanf(text, "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                &tm.tm_min, &tm.tm_sec);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return tm;
}

// A local time; only for times the clock shows once.
inline std::time_t LocalTime(const char* text) {
    std::tm tm = ParseFields(text);
    // -1 makes mktime decide on summer time. The 0 left by ParseFields would read a June time in
    // New York as standard time, an hour off.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

inline std::time_t Utc(const char* text) {
    std::tm tm = ParseFields(text);
    return timegm(&tm);
}

inline std::string UtcText(std::time_t when) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

class CRecordingTimer : public IScheduleTimerControl {
public:
    // Clears only what is pending; m_settings keeps the armings made before the stop.
    void StopScheduleTimer() override { m_nArmed.reset(); }
    void SetScheduleTimer(int milliseconds) override {
        m_nArmed = milliseconds;
        m_settings.push_back(milliseconds);
    }
    std::optional<int> m_nArmed;  // what is pending now
    std::vector<int> m_settings;  // every arming
};

class CRecordingView : public IScheduleView {
public:
    explicit CRecordingView(CSchedule*& active) : m_active(active) {}
    void FillScheduleList() override { m_texts.push_back(NextSendText(m_active)); }
    std::vector<std::string> m_texts;

private:
    // A reference to the pointer itself, so each text comes from the schedule active when the bar
    // is filled.
    CSchedule*& m_active;
};

struct SchedulerFixture {
    explicit SchedulerFixture(const char* zone) : m_zone(zone) {}

    // days: two-letter names run together, "MoTuWeThFr". Times of day as typed, 24-hour clock.
    CSchedule& Add(const std::string& days, int startHour, int startMinute, int stopHour,
                   int stopMinute, int hours, int minutes, int seconds) {
        auto s = std::make_unique<CSchedule>();
        s->m_strName = "S" + std::to_string(schedules.size());
        s->m_bActive = true;
        s->m_pTransfer = &transfer;
        s->m_bSunday = days.find("Su") != std::string::npos;
        s->m_bMonday = days.find("Mo") != std::string::npos;
        s->m_bTuesday = days.find("Tu") != std::string::npos;
        s->m_bWednesday = days.find("We") != std::string::npos;
        s->m_bThursday = days.find("Th") != std::string::npos;
        s->m_bFriday = days.find("Fr") != std::string::npos;
        s->m_bSaturday = days.find("Sa") != std::string::npos;
        // The date is only a carrier. In New York 9:00 is stored as 14:00 UTC in January, but a
        // June send at 9:00 is 13:00 UTC, so only the local time of day counts.
        s->m_timeStart = OnFirstOfMonth(startHour, startMinute);
        s->m_timeStop = OnFirstOfMonth(stopHour, stopMinute);
        s->m_nHours = hours;
        s->m_nMinutes = minutes;
        s->m_nSeconds = seconds;
        schedules.push_back(std::move(s));
        return *schedules.back();
    }

    static std::time_t OnFirstOfMonth(int hour, int minute) {
        char text[32];
        std::snprintf(text, sizeof text, "2026-01-01 %02d:%02d:00", hour, minute);
        return LocalTime(text);
    }

    // Declared first, so the zone is set before the other members are built and outlasts them.
    CTimeZoneScope m_zone;
    CFakeScheduleClock clock;
    CRecordingTimer timer;
    ScheduleList schedules;
    CSchedule* active = nullptr;
    CRecordingView view{active};
    CTransfer transfer;
    CScheduler scheduler{schedules, active, clock, timer, view};
};
