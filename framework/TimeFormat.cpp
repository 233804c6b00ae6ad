#include "framework/TimeFormat.h"

#include <cstdio>

namespace {
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string TwoDigits(int value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}
}  // namespace

std::string FormatLocalTime(const char* format, std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
            case 'a':
                out += kDays[tm.tm_wday];
                break;
            case 'b':
                out += kMonths[tm.tm_mon];
                break;
            case 'd':
                out += TwoDigits(tm.tm_mday);
                break;
            case 'I':
                out += TwoDigits(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12);
                break;
            case 'M':
                out += TwoDigits(tm.tm_min);
                break;
            case 'S':
                out += TwoDigits(tm.tm_sec);
                break;
            case 'p':
                out += tm.tm_hour < 12 ? "AM" : "PM";
                break;
            case '%':
                out += '%';
                break;
            default:
                out += '%';
                out += *p;
                break;
        }
    }
    return out;
}
