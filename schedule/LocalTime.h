#pragma once
// Local calendar dates and times of day, and the instant that a date and a time of day stand for
// under the daylight-saving rule of that date. Days are steps of the calendar, never 24 hours.
#include <chrono>
#include <ctime>

using LocalDate = std::chrono::sys_days;

LocalDate LocalDateOf(std::time_t when);
// Seconds after midnight as the local clock shows them: 0 to 86399.
int LocalTimeOfDay(std::time_t when);
// 0 = Sunday to 6 = Saturday.
int WeekdayOf(LocalDate date);

// The first instant of the date at which the local clock shows the time of day or a later one.
// When the clock is set back and shows the time twice, that is the first time; when it skips the
// time, it is the instant at which the clock jumps forward.
std::time_t LocalInstant(LocalDate date, int timeOfDay);
