#pragma once
// The schedule bar as the application and the schedule evaluation see it: the list of schedules
// with the "Next Send Time" field, the transfer panel, and the status field that the send and
// dial-up threads write to.
#include <string>

#include "framework/StatusText.h"

class IScheduleView : public IStatusText {
public:
    // Rebuilds the list of schedules, the "Next Send Time" field and the transfer panel.
    virtual void FillScheduleList() = 0;

    // A view without a transfer panel (tessivo-cli's) leaves these alone.
    // Refills the transfer panel from the transfer in use.
    virtual void ShowTransferInfo() {}
    // Takes a whole text from any thread without waiting for the user-interface thread.
    void SetStatusText(const std::string& /*text*/) override {}
    // The local-file field, after an existing image file was sent.
    virtual void SetLocalFileText(const std::string& /*text*/) {}

    // What the main window's update rules ask of the list.
    virtual bool HasSelectedSchedule() const { return false; }
    virtual bool HasSchedules() const { return false; }
};
