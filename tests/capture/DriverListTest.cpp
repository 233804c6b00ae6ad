/*
 * Checks the driver list a user can choose from, the formats of the test pattern, and the settings
 * that switch the pattern on. The list is checked by comparing two enumerations with each other,
 * so the test does not depend on which cameras the machine has.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "capture/DriverList.h"

TEST(DriverListTest, TestPatternComesFirstAndDevicesFollow) {
    const std::vector<DriverEntry> with = EnumerateDrivers(true);
    const std::vector<DriverEntry> without = EnumerateDrivers(false);
    ASSERT_FALSE(with.empty());
    EXPECT_EQ(with[0].description, "Test Pattern");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the version open.
    EXPECT_EQ(with[0].version.rfind("videotestsrc (GStreamer 1.", 0), 0u) << with[0].version;
    EXPECT_EQ(DriverMenuText(with[0]), "Test Pattern,   " + with[0].version);
    EXPECT_LE(with.size(), static_cast<size_t>(kMaxDrivers));
    // The devices, the same and in the same order, with or without the test pattern.
    ASSERT_EQ(with.size(), std::min<size_t>(without.size() + 1, kMaxDrivers));
    // Stops at the shorter list: with a full list the pattern pushes the last device out, and with
    // no device the body never runs.
    for (size_t i = 0; i + 1 < with.size(); ++i) {
        EXPECT_EQ(DriverMenuText(with[i + 1]), DriverMenuText(without[i]));
        EXPECT_NE(without[i].description, "Test Pattern");
        EXPECT_EQ(without[i].settleFrames, kCameraSettleFrames);
    }
}

TEST(DriverListTest, TestPatternOffersGreyAndSixteenBitFrames) {
    const DriverEntry d = TestPatternDriver();
    EXPECT_EQ(d.bitCounts, (std::vector<int>{24, 8, 16}));
    EXPECT_EQ(d.settleFrames, 0);
    EXPECT_NE(std::find(d.sizes.begin(), d.sizes.end(), FrameSize{320, 240}), d.sizes.end());
    EXPECT_NE(std::find(d.sizes.begin(), d.sizes.end(), FrameSize{1920, 1080}), d.sizes.end());
}

TEST(DriverListTest, TestPatternIsAskedForByFlagOrEnvironment) {
    struct Case {
        const char* env;  // null: unset
        bool flag;
        bool expected;
    };
    const Case cases[] = {
        {nullptr, false, false}, {nullptr, true, true}, {"1", false, true},
        {"0", false, false},     {"yes", false, false}, {"0", true, true},
    };
    // Of the values tried only "1" switches the pattern on by itself, and the flag wins over "0".
    for (const Case& c : cases) {
        if (c.env != nullptr) {
            setenv("TESSIVO_TEST_PATTERN", c.env, 1);
        } else {
            unsetenv("TESSIVO_TEST_PATTERN");
        }
        EXPECT_EQ(TestPatternRequested(c.flag), c.expected)
            << (c.env ? c.env : "unset") << " " << c.flag;
    }
    // The environment belongs to the whole process, so the last case's value must not reach later
    // tests.
    unsetenv("TESSIVO_TEST_PATTERN");
}
