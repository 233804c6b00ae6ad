#pragma once
// The fixed lines that frame every transfer in the activity log.
#include <ctime>
#include <string>

#include "framework/TimeFormat.h"
#include "framework/VisibleText.h"

inline constexpr char kLogSeparator[] = "---------------------------";

inline std::string LogTimeLine(std::time_t when) {
    return FormatLocalTime("%a, %b %d, %I:%M:%S %p", when);
}

// A name is bytes of the user's choosing: one line still, whatever they are.
inline std::string LogTransferHeader(const std::string& name) {
    return "Beginning Transfer - " + VisibleText(name);
}
