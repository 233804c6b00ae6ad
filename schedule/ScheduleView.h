#pragma once
// The schedule bar as the application and the schedule evaluation see it: the list of schedules
// with the "Next Send Time" field, the transfer panel, and the status field that the send and
// dial-up threads write to.
#include <cstdint>
#include <ctime>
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
    // An upload under way: its bytes sent so far of its whole size, and the milliseconds since
    // it began. User-interface thread.
    virtual void ShowUploadProgress(int64_t /*sent*/, int64_t /*total*/, int64_t /*elapsedMs*/) {}
    // An upload ended: landed when the whole file reached the server under remoteName.
    // User-interface thread.
    virtual void ShowUploadDone(const std::string& /*remoteName*/, std::time_t /*when*/,
                                bool /*landed*/) {}
    // The local-file field, after an existing image file was sent.
    virtual void SetLocalFileText(const std::string& /*text*/) {}

    // What the main window's update rules ask of the list.
    virtual bool HasSelectedSchedule() const { return false; }
    virtual bool HasSchedules() const { return false; }
};
