#pragma once
// What the send engine needs from the application, which implements it: the schedule
// evaluation and the results of the sends, all on the user-interface thread; the log, the status
// field and the boxes. Tests implement it in a few lines.
#include <atomic>
#include <cstdint>

#include "transfer/SendRequest.h"

class ILogWriter;
class IPrompt;
class IStatusText;

class ISendHost : public ISendResults {
public:
    // The schedule evaluation.
    virtual void Reschedule() = 0;
};

// The application's shared single-word state that a send reads and writes.
struct SendFlags {
    // Up from the moment a send claims the slot until its end is applied on the UI thread;
    // written on the UI thread only, read anywhere.
    std::atomic<bool>& m_bSending;
    std::atomic<int32_t>& m_nDelay;  // milliseconds before each upload of a continuous send
};

// Where a send reports. The log and the boxes take calls from any thread; the status field
// gets its texts on the UI thread.
struct SendServices {
    ILogWriter& log;
    IStatusText& status;
    IPrompt& prompt;
    ISendHost& host;
    SendFlags flags;
};
