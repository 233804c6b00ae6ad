#pragma once
// Sets TZ for the life of the object and gives back the one before.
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
