/*
 * Checks a schedule record's stored byte layout, its day and interval texts, and its clock texts.
 * The layout is compared with bytes built by hand, so a reordered field shows even if saving and
 * loading still agree with each other. The clock tests fix the process's time zone for their
 * duration and restore it afterwards.
 */
#include "config/Schedule.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/config/RecordBytes.h"

namespace {
// Local times in a real zone that is not UTC, so that a conversion left out shows.
struct ScheduleClockTest : ::testing::Test {
    std::string oldTz;
    // Tells an unset TZ from one set to an empty string, so that TearDown restores the right one.
    bool hadTz = false;
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            hadTz = true;
            // Copied, because the pointer from getenv may no longer be valid after setenv.
            oldTz = tz;
        }
        setenv("TZ", "America/New_York", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz) {
            setenv("TZ", oldTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    static std::time_t Local(int hour, int minute, int second = 0) {
        std::tm tm{};
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = 6;  // July: daylight-saving time
        tm.tm_mday = 1;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        // A negative value lets mktime work out daylight-saving time itself. Noon on this date
        // becomes 16:00 UTC; a 0 here would claim standard time and shift the result by an hour.
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    }
};
}  // namespace

TEST(ScheduleTest, AnEmptyRecordIs51ZeroBytesAndFieldsKeepFileOrder) {
    CSchedule empty;
    // Twelve 32-bit numbers take 48 bytes, and three empty strings take one byte each.
    EXPECT_EQ(StoredBytes(empty), std::string(51, '\0'));

    CSchedule s;
    // Four different bytes make the byte order visible: the lowest, 0x44, is stored first.
    s.m_timeStart = 0x11223344;
    s.m_timeStop = -2;
    s.m_bMonday = true;
    s.m_bSunday = true;
    s.m_nHours = 1;
    s.m_nMinutes = 2;
    s.m_nSeconds = 3;
    s.m_strName = "Day";
    s.m_strReserved = "r";
    s.m_strTransfer = "Roof";
    s.m_bActive = true;  // never stored
    s.m_timeNext = 99;
    const std::string expected = Bytes({0x44, 0x33, 0x22, 0x11}) + S32(-2) + S32(1) + S32(0) +
                                 S32(0) + S32(0) + S32(0) + S32(0) + S32(1) + S32(1) + S32(2) +
                                 S32(3) + Str("Day") + Str("r") + Str("Roof");
    EXPECT_EQ(StoredBytes(s), expected);

    CSchedule back;
    ASSERT_TRUE(LoadBytes(back, expected));
    EXPECT_EQ(back.m_timeStop, -2);
    EXPECT_EQ(back.m_strTransfer, "Roof");
    EXPECT_FALSE(back.m_bActive);
    EXPECT_EQ(back.m_timeNext, 0);
    EXPECT_EQ(StoredBytes(back), expected);
    // The cut falls after the twelve numbers, inside the strings, and the load must still fail.
    EXPECT_FALSE(LoadBytes(back, expected.substr(0, 50)));
}

TEST(ScheduleTest, DaysAndIntervalTexts) {
    CSchedule s;
    EXPECT_EQ(s.GetDaysText(), "");
    s.m_bSaturday = s.m_bSunday = true;
    // Each day adds its own trailing space, the last one included.
    EXPECT_EQ(s.GetDaysText(), "Sa Su ");
    s.m_bMonday = s.m_bTuesday = s.m_bWednesday = s.m_bThursday = s.m_bFriday = true;
    EXPECT_EQ(s.GetDaysText(), "Mo Tu We Th Fr Sa Su ");

    s.m_nMinutes = 2;
    EXPECT_EQ(s.GetIntervalText(), "0 hr 2 min 0 sec");
    EXPECT_EQ(s.GetIntervalSeconds(), 120);
    s.m_nHours = 1;
    s.m_nMinutes = 5;
    s.m_nSeconds = 7;
    EXPECT_EQ(s.GetIntervalText(), "1 hr 5 min 7 sec");
    // 1 * 3600 + 5 * 60 + 7 = 3907.
    EXPECT_EQ(s.GetIntervalSeconds(), 3907);
}

TEST_F(ScheduleClockTest, ClockTextsUseTheLocalTwelveHourClock) {
    struct Case {
        int hour, minute;
        const char* text;
    };
    // Hours 0 and 12 both show as 12, and 13 becomes 1. Minutes are padded to two digits but hours
    // are not.
    const Case cases[] = {{12, 0, "12:00 PM"}, {0, 0, "12:00 AM"},   {9, 5, "9:05 AM"},
                          {13, 7, "1:07 PM"},  {11, 59, "11:59 AM"}, {23, 0, "11:00 PM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSchedule s;
        s.m_timeStart = Local(c.hour, c.minute);
        s.m_timeStop = s.m_timeStart;
        EXPECT_EQ(s.GetStartText(), c.text);
        EXPECT_EQ(s.GetStopText(), c.text);
    }
    CSchedule s;
    // Unlike the start and stop texts, the next run is shown with its seconds.
    s.m_timeNext = Local(10, 30, 3);
    EXPECT_EQ(s.GetNextText(), "10:30:03 AM");
    s.m_timeNext = Local(0, 0, 9);
    EXPECT_EQ(s.GetNextText(), "12:00:09 AM");
}
