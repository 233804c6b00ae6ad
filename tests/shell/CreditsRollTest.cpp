#include "shell/CreditsRoll.h"

#include <gtest/gtest.h>

#include <utility>

namespace {
using Kind = CCreditsRoll::Kind;

// Every character is 6 pixels wide.
int Measure(const std::string& text, Kind) {
    return static_cast<int>(text.size()) * 6;
}

TEST(CreditsRollTest, LinesSplitAtEverySeparatorAndTrailingSeparatorsMakeEmptyLines) {
    CCreditsRoll roll;
    roll.LoadLines("a||b||||", '|');
    EXPECT_EQ(roll.Lines(), (std::vector<std::string>{"a", "", "b", "", "", "", ""}));
    CCreditsRoll none;
    EXPECT_FALSE(none.BeginRolling());
}

TEST(CreditsRollTest, TheFirstLineBeginsAtTheFifteenthTickAndAHeadingTakesNineteen) {
    CCreditsRoll roll(300);
    roll.LoadLines("Title\n|body", '|');
    roll.SelectSpeed(1);
    EXPECT_EQ(roll.Interval(), 40);  // 15 ticks: 600 ms after opening
    ASSERT_TRUE(roll.BeginRolling());
    for (int tick = 1; tick < 15; ++tick) {
        EXPECT_TRUE(roll.Tick(Measure).text.empty()) << tick;
    }
    CCreditsRoll::Step step = roll.Tick(Measure);
    EXPECT_EQ(step.text, "Title");  // the marker is not drawn
    EXPECT_EQ(step.kind, Kind::Heading);
    EXPECT_EQ(step.revealed, 1);
    EXPECT_FALSE(step.scrollColumn);  // nothing had a width before this line
    EXPECT_EQ(step.columnRight - step.columnLeft, 30);
    EXPECT_EQ(step.columnLeft, 135);  // centred
    for (int tick = 2; tick <= 18; ++tick) {
        step = roll.Tick(Measure);
    }
    EXPECT_EQ(step.revealed, 18);
    EXPECT_EQ(roll.Tick(Measure).revealed, 19);
    step = roll.Tick(Measure);
    EXPECT_EQ(step.text, "body");
    EXPECT_EQ(step.kind, Kind::Normal);
    EXPECT_TRUE(step.scrollColumn);
}

TEST(CreditsRollTest, EmptyLinesKeepTheSpacingAndTheSecondPassMeasuresNothing) {
    CCreditsRoll roll(60);
    roll.LoadLines("Team\r||wide line here|", '|');
    roll.SelectSpeed(0, 55);
    EXPECT_EQ(roll.Interval(), 55);
    roll.BeginRolling();
    // Each line as it begins, and the ticks it stays current.
    std::vector<std::pair<std::string, int>> segments{{"(before)", 0}};
    std::vector<int> widths;
    for (int tick = 0; tick < 14 + 17 + 17 + 15 + 15 + 1; ++tick) {
        const CCreditsRoll::Step step = roll.Tick(Measure);
        widths.push_back(step.columnRight - step.columnLeft);
        if (step.revealed == 1 && tick > 0) {
            segments.emplace_back(step.text, 0);
        }
        ++segments.back().second;
    }
    EXPECT_EQ(segments, (std::vector<std::pair<std::string, int>>{
                            {"(before)", 14},
                            {"Team", 17},  // a sub-heading's cell
                            {"", 17},      // as the line before it
                            {"wide line here", 15},
                            {"", 15},
                            {"Team", 1},  // and round again
                        }));
    // The widest line, cut to the control; the column never narrows.
    EXPECT_EQ(widths.back(), 60);
    for (size_t i = 1; i < widths.size(); ++i) {
        EXPECT_GE(widths[i], widths[i - 1]);
    }
    EXPECT_FALSE(roll.FirstPass());
}
}  // namespace
