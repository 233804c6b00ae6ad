#pragma once
// Sets TZ for the life of the object and gives back the one before; local times in that zone.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class CTimeZoneScope {
public:
    explicit CTimeZoneScope(const std::string& zone) {
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
        }
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~CTimeZoneScope() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    CTimeZoneScope(const CTimeZoneScope&) = delete;
    CTimeZoneScope& operator=(const CTimeZoneScope&) = delete;

private:
    std::optional<std::string> m_old;
};

// A local time in the zone in force, from its calendar fields.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
