#include "schedule/LocalTime.h"

#include <algorithm>
#include <vector>

namespace {
std::tm LocalFields(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    return tm;
}

long UtcOffset(std::time_t when) {
    return LocalFields(when).tm_gmtoff;
}

// What the local clock shows at an instant, counted as if every day had the same length.
std::time_t ClockReading(std::time_t when) {
    return when + UtcOffset(when);
}

// The UTC offsets in force around a clock reading: every instant that can show it lies within
// 14 hours before and 12 hours after it. A probe every half hour sees each offset of that span.
std::vector<long> OffsetsAround(std::time_t reading) {
    constexpr std::time_t kHalfHour = 1800;
    std::vector<long> offsets;
    for (std::time_t probe = reading - 28 * kHalfHour; probe <= reading + 24 * kHalfHour;
         probe += kHalfHour) {
        const long offset = UtcOffset(probe);
        if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end()) {
            offsets.push_back(offset);
        }
    }
    return offsets;
}
}  // namespace

LocalDate LocalDateOf(std::time_t when) {
    using namespace std::chrono;
    const std::tm tm = LocalFields(when);
    return sys_days{year{tm.tm_year + 1900} / month(tm.tm_mon + 1) / day(tm.tm_mday)};
}

int LocalTimeOfDay(std::time_t when) {
    const std::tm tm = LocalFields(when);
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

int WeekdayOf(LocalDate date) {
    return static_cast<int>(std::chrono::weekday{date}.c_encoding());
}

std::time_t LocalInstant(LocalDate date, int timeOfDay) {
    using namespace std::chrono;
    const std::time_t reading = sys_seconds{date}.time_since_epoch().count() + timeOfDay;
    const std::vector<long> offsets = OffsetsAround(reading);
    // Each offset gives one candidate; it counts when that offset is in force at the candidate.
    bool found = false;
    std::time_t first = 0;
    for (long offset : offsets) {
        const std::time_t candidate = reading - offset;
        if (UtcOffset(candidate) == offset && (!found || candidate < first)) {
            first = candidate;
            found = true;
        }
    }
    if (found) {
        return first;
    }
    // The clock skips the reading: find the jump, where the clock passes from before the reading
    // to after it.
    const auto [lowest, highest] = std::minmax_element(offsets.begin(), offsets.end());
    std::time_t before = reading - *highest;
    std::time_t after = reading - *lowest;
    while (after - before > 1) {
        const std::time_t middle = before + (after - before) / 2;
        (ClockReading(middle) < reading ? before : after) = middle;
    }
    return after;
}
