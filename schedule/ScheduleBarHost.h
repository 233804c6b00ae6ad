#pragma once
// What the schedule bar needs from the application: the schedules and the transfer in use, the
// send state, the "Current Schedule" setting, the evaluation, the Schedule Entry dialog, the
// schedule files, help, the progress animation and message boxes.
#include <string>

#include "config/ScheduleStore.h"

class CSchedule;
class CTransfer;
class IPrompt;

class IScheduleBarHost {
public:
    virtual ~IScheduleBarHost() = default;

    virtual ScheduleList& Schedules() = 0;
    // The schedule whose next send the timer waits for; null when none.
    virtual CSchedule* ActiveSchedule() = 0;
    virtual CTransfer* CurrentTransfer() = 0;
    // A send is running.
    virtual bool IsSending() = 0;
    // The first schedule of that name, letter case ignored; null when none.
    virtual CSchedule* FindSchedule(const std::string& name) = 0;

    virtual void SetCurrentSchedule(const std::string& name) = 0;
    virtual void StopScheduleTimer() = 0;
    // The schedule evaluation; it refills the bar when it is done.
    virtual void Reschedule() = 0;

    // The Schedule Entry dialog showing the schedule, or its New state for none; true when it
    // closed with OK.
    virtual bool EditSchedule(CSchedule* schedule) = 0;
    // Removes the schedule's file; false when it cannot.
    virtual bool DeleteScheduleFile(const CSchedule& schedule) = 0;
    virtual std::string ScheduleFilePath(const CSchedule& schedule) = 0;

    // The program's help index.
    virtual void ShowHelp() = 0;
    // The status bar's progress animation with its text.
    virtual void RunProgressAnimation(const std::string& text) = 0;
    virtual IPrompt& Prompt() = 0;
};
