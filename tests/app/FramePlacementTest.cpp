/*
 * Checks how the frame window gets its place, either computed from the screen size or read back
 * from saved profile entries. The restoring tests write entries through the fixture and then read
 * them with a 1024 x 768 screen and 32 x 32 icons. A placement comes back only if its entries are
 * complete, and its corner is limited to the screen.
 */
#include "app/FramePlacement.h"

#include <gtest/gtest.h>

#include "framework/ProfileStore.h"
#include "tests/support/TempSettings.h"

// On the larger screens the frame takes three quarters of each side and leaves an eighth before
// it: 1024 gives x = 128 and width = 768.
TEST(FrameGeometry, FollowsTheScreen) {
    struct Case {
        int sw, sh;
        FrameGeometry expected;
    } cases[] = {
        {1024, 768, {128, 96, 768, 576, false, false}},
        {800, 600, {0, 0, 800, 600, true, false}},
        {640, 480, {0, 0, 640, 480, true, true}},
        {1280, 1024, {160, 128, 960, 768, false, false}},
        // Integer steps: 1366 / 4 * 3 = 1023, 1023 * 4 / 3 = 1364.
        {1366, 768, {170, 96, 1023, 576, false, false}},
    };
    for (const Case& c : cases) {
        const FrameGeometry g = ComputeFrameGeometry(c.sw, c.sh);
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh));
        EXPECT_EQ(g.x, c.expected.x);
        EXPECT_EQ(g.y, c.expected.y);
        EXPECT_EQ(g.width, c.expected.width);
        EXPECT_EQ(g.height, c.expected.height);
        EXPECT_EQ(g.maximized, c.expected.maximized);
        EXPECT_EQ(g.smallScreen, c.expected.smallScreen);
    }
}

class FramePlacementTest : public ::testing::Test {
protected:
    // An ASSERT in a helper leaves just the helper, so the calling test would still go on after a
    // failed write.
    void Write(std::initializer_list<std::pair<const char*, int>> entries) {
        for (const auto& [name, value] : entries) {
            ASSERT_TRUE(profile.WriteProfileInt(kPlacementSection, name, value));
        }
    }
    CTempSettings settings;
    CProfileStore profile;
};

TEST_F(FramePlacementTest, AllSixEntriesRestore) {
    Write({{"flags", 0}, {"showCmd", 1}, {"x1", 10}, {"y1", 20}, {"x2", 510}, {"y2", 420}});
    const auto p = ReadFramePlacement(profile, 1024, 768, 32, 32);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->showCmd, 1);
    EXPECT_EQ(p->x1, 10);
    EXPECT_EQ(p->y1, 20);
    EXPECT_EQ(p->x2, 510);
    EXPECT_EQ(p->y2, 420);
}

TEST_F(FramePlacementTest, NothingRestoredWhenAnyEntryIsMissing) {
    EXPECT_FALSE(ReadFramePlacement(profile, 1024, 768, 32, 32));
    // Five of the six entries, without y2.
    Write({{"flags", 0}, {"showCmd", 1}, {"x1", 10}, {"y1", 20}, {"x2", 510}});
    EXPECT_FALSE(ReadFramePlacement(profile, 1024, 768, 32, 32));
}

TEST_F(FramePlacementTest, AWindowOffTheScreenIsPulledBackOneIconInside) {
    // The limits are 1024 - 32 = 992 and 768 - 32 = 736, so x1 falls from 2000 to 992 and y1 from
    // 992 to 736.
    Write({{"flags", 0}, {"showCmd", 1}, {"x1", 2000}, {"y1", 992}, {"x2", 2500}, {"y2", 1300}});
    const auto p = ReadFramePlacement(profile, 1024, 768, 32, 32);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x1, 992);
    EXPECT_EQ(p->y1, 736);
    // Only the left and top edges move.
    EXPECT_EQ(p->x2, 2500);
    EXPECT_EQ(p->y2, 1300);
}
