#pragma once
// The schedule bar as the schedule evaluation sees it: refilled once an evaluation is done.

class IScheduleView {
public:
    virtual ~IScheduleView() = default;
    // Rebuilds the list of schedules and the "Next Send Time" field.
    virtual void FillScheduleList() = 0;
};
