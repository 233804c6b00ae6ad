#pragma once
// The driver's video format: the 40-byte image header of a DIB and the first colour-table entry,
// 44 bytes in all, as the live-video window reads and changes it.
#include <array>
#include <cstdint>

#include "imaging/DibHeader.h"

struct VideoFormat {
    static constexpr int kBytes = 44;

    DibHeader header;
    // Blue, green, red, 0 of colour-table entry 0 (all zero when there is no table).
    std::array<uint8_t, 4> firstColor{};

    // Little-endian, in field order.
    std::array<uint8_t, kBytes> ToBytes() const;
    static VideoFormat FromBytes(const std::array<uint8_t, kBytes>& bytes);

    bool operator==(const VideoFormat& other) const { return ToBytes() == other.ToBytes(); }
};

// The format of frames this layer delivers: 24-bit BGR, 8-bit grey with 256 colours (entry 0 is
// black) or 16-bit 5-5-5.
VideoFormat MakeVideoFormat(int32_t width, int32_t height, int bitCount);
