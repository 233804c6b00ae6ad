#pragma once
// The schedule bar's status field as the layers below the application see it: one whole text,
// from any thread.
#include <string>

class IStatusText {
public:
    virtual ~IStatusText() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    // A failure: the status text as it stands and, beside it, the reason the log has (the host
    // and port, the server's reply, the time-out that ran out). It stays until the next send
    // begins. A field with no room for the reason shows the text alone.
    virtual void SetErrorStatus(const std::string& text, const std::string& /*reason*/) {
        SetStatusText(text);
    }
};
