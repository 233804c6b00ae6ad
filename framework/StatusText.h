#pragma once
// The schedule bar's status field as the layers below the application see it: one whole text,
// from any thread.
#include <string>

class IStatusText {
public:
    virtual ~IStatusText() = default;
    virtual void SetStatusText(const std::string& text) = 0;
};
