#pragma once
// Local time as text with English names whatever the process locale (the user-interface toolkit
// sets the C library's locale from the environment). Understands %a %A %b %B %c %d %H %I %m %M
// %p %S %x %X %y %Y and %%; a "#" after the "%" drops the leading zero of %d, %I and %m, and turns
// %x and %c into their long forms: "Tuesday, March 3, 1998" and "Tuesday, March 3, 1998 21:05:00".
// Short forms: %x "03/03/98", %c "03/03/98 21:05:00"; %X is "21:05:00" with or without "#".
#include <ctime>
#include <string>

std::string FormatLocalTime(const char* format, std::time_t when);
// The same for broken-down time already in local terms.
std::string FormatTime(const char* format, const std::tm& tm);
