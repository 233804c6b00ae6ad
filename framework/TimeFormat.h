#pragma once
// Local time as text with English names whatever the process locale (the user-interface toolkit
// sets the C library's locale from the environment). Understands %a %b %d %I %M %S %p and %%.
#include <ctime>
#include <string>

std::string FormatLocalTime(const char* format, std::time_t when);
