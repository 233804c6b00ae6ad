#pragma once
// One frame as the driver hands it on: a packed DIB block (40-byte header, colour table, pixel
// rows bottom-up, each padded to four bytes), the form a BMP file carries after its file header.
#include <cstdint>
#include <vector>

#include "capture/VideoFormat.h"

struct CapturedFrame {
    VideoFormat format;
    std::vector<uint8_t> block;
    // Counts the frames of one connection; a later frame has a higher number.
    uint64_t sequence = 0;

    int ColorTableBytes() const { return static_cast<int>(format.header.colorsUsed) * 4; }
    const uint8_t* Rows() const { return block.data() + 40 + ColorTableBytes(); }
    bool Empty() const { return block.empty(); }
};
