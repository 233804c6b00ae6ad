#pragma once
// One line to the activity log; lower layers write through this, the application implements it.
#include <string>

class ILogWriter {
public:
    virtual ~ILogWriter() = default;
    virtual void WriteLog(const std::string& text) = 0;
};
