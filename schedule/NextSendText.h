#pragma once
// The schedule bar's "Next Send Time" field: "Tue, 11:00:00 AM" for the active schedule's next
// send, or "No Active Schedules".
#include <string>

class CSchedule;

std::string NextSendText(const CSchedule* activeSchedule);
