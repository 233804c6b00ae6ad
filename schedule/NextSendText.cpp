/*
 * Puts the weekday of the next send before the schedule's own time text.
 */
#include "schedule/NextSendText.h"

#include "config/Schedule.h"
#include "framework/TimeFormat.h"

std::string NextSendText(const CSchedule* activeSchedule) {
    if (activeSchedule == nullptr) {
        return "No Active Schedules";
    }
    return FormatLocalTime("%a, ", activeSchedule->m_timeNext) + activeSchedule->GetNextText();
}
