/*
 * Pins down the 44-byte form of VideoFormat in both directions, the row and colour figures that
 * MakeVideoFormat works out, and the frame size chosen from those a device offers.
 */
#include <gtest/gtest.h>

#include "capture/GstCaptureDriver.h"
#include "capture/VideoFormat.h"

TEST(VideoFormatTest, FortyFourLittleEndianBytesInFieldOrder) {
    VideoFormat f = MakeVideoFormat(642, 481, 8);
    // Non-zero values here show that the last four bytes, after the 40-byte header, really carry
    // the colour entry.
    f.firstColor = {1, 2, 3, 0};
    const std::array<uint8_t, 44> expected = {
        40,   0,    0,    0,              // header size
        0x82, 0x02, 0,    0,              // width 642
        0xE1, 0x01, 0,    0,              // height 481
        1,    0,    8,    0,              // planes, bit count
        0,    0,    0,    0,              // compression
        0x04, 0xBA, 0x04, 0,              // 644 row bytes x 481 = 309764
        0,    0,    0,    0, 0, 0, 0, 0,  // resolutions
        0,    1,    0,    0, 0, 1, 0, 0,  // 256 colours used, important
        1,    2,    3,    0,              // colour-table entry 0
    };
    EXPECT_EQ(f.ToBytes(), expected);
    EXPECT_EQ(VideoFormat::FromBytes(expected), f);
}

TEST(VideoFormatTest, MadeFormatsDescribeTheirRowsAndColours) {
    const VideoFormat sixteen = MakeVideoFormat(321, 2, 16);
    EXPECT_EQ(sixteen.header.imageSize, 1288u);  // 642 bytes padded to 644
    EXPECT_EQ(sixteen.header.colorsUsed, 0u);
    const VideoFormat colour = MakeVideoFormat(642, 3, 24);
    // 642 pixels take 1926 bytes, padded to 1928, the next multiple of four.
    EXPECT_EQ(colour.header.imageSize, 3u * 1928);
    EXPECT_EQ(colour.header.colorsUsed, 0u);
    EXPECT_EQ(colour.header.planes, 1);
    EXPECT_EQ(colour.header.size, 40u);
}

TEST(VideoFormatTest, DefaultSizePrefersTheWindowsFirstSize) {
    struct Case {
        std::vector<FrameSize> offered;
        FrameSize expected;
    };
    // 320 x 240 is taken when offered. Without it, 352 x 288 wins over 160 x 120 and 640 x 480,
    // and 160 x 120 over 80 x 60; an empty list gives 0 x 0.
    const std::vector<Case> cases = {
        {{{160, 120}, {320, 240}, {640, 480}}, {320, 240}},
        {{{160, 120}, {352, 288}, {640, 480}}, {352, 288}},
        {{{80, 60}, {160, 120}}, {160, 120}},
        {{}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultFrameSize(c.offered), c.expected) << c.offered.size();
    }
}
