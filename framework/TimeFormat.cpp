/*
 * Expands time formats with fixed English tables, so the C locale plays no part. FormatTime scans
 * the format, copies plain text and hands each conversion to Append. Append calls FormatTime again
 * for the composite conversions %x, %X and %c, whose inner formats lead down to simple fields, so
 * the recursion ends.
 */
#include "framework/TimeFormat.h"

#include <cstdio>

namespace {
const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

std::string Number(int value, bool dropZero) {
    char buf[16];
    std::snprintf(buf, sizeof buf, dropZero ? "%d" : "%02d", value);
    return buf;
}

// Maps 0 and 12 to 12, and 13 to 1.
int Hour12(const std::tm& tm) {
    return tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
}

// An out-of-range field would index past the tables: such a time has no name.
std::string Name(const char* const* names, int count, int index, bool shortForm) {
    if (index < 0 || index >= count) {
        return "?";
    }
    const std::string name = names[index];
    return shortForm ? name.substr(0, 3) : name;
}

void Append(std::string& out, char conversion, bool alternate, const std::tm& tm) {
    switch (conversion) {
        case 'a':
            out += Name(kDays, 7, tm.tm_wday, true);
            break;
        case 'A':
            out += Name(kDays, 7, tm.tm_wday, false);
            break;
        case 'b':
            out += Name(kMonths, 12, tm.tm_mon, true);
            break;
        case 'B':
            out += Name(kMonths, 12, tm.tm_mon, false);
            break;
        case 'd':
            out += Number(tm.tm_mday, alternate);
            break;
        case 'I':
            out += Number(Hour12(tm), alternate);
            break;
        case 'm':
            // tm_mon counts from 0, so March is 2 and prints as 03, or as 3 with the "#".
            out += Number(tm.tm_mon + 1, alternate);
            break;
        case 'M':
            out += Number(tm.tm_min, false);
            break;
        case 'S':
            out += Number(tm.tm_sec, false);
            break;
        case 'p':
            out += tm.tm_hour < 12 ? "AM" : "PM";
            break;
        case 'y':
            // tm_year counts from 1900 and % keeps the sign: 98 gives 98, 100 gives 00, and -1
            // (1899) gives -1 + 100 = 99.
            out += Number(((tm.tm_year % 100) + 100) % 100, false);
            break;
        case 'X':
            out += FormatTime("%H:%M:%S", tm);
            break;
        case 'H':
            out += Number(tm.tm_hour, alternate);
            break;
        case 'x':
            out += FormatTime(alternate ? "%A, %B %#d, %Y" : "%m/%d/%y", tm);
            break;
        case 'c':
            out += FormatTime(alternate ? "%#x %X" : "%x %X", tm);
            break;
        case 'Y':
            out += std::to_string(tm.tm_year + 1900);
            break;
        case '%':
            out += '%';
            break;
        default:
            // An unknown conversion comes out as it was written, "#" included.
            out += '%';
            if (alternate) {
                out += '#';
            }
            out += conversion;
            break;
    }
}
}  // namespace

std::string FormatTime(const char* format, const std::tm& tm) {
    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        // A lone "%" at the very end has no conversion to read and is copied as text.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        ++p;
        // A "#" that ends the format is no flag: it goes to Append as the conversion, and "%#" is
        // printed unchanged.
        const bool alternate = *p == '#' && p[1] != '\0';
        if (alternate) {
            ++p;
        }
        Append(out, *p, alternate, tm);
    }
    return out;
}

std::string FormatLocalTime(const char* format, std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    return FormatTime(format, tm);
}
