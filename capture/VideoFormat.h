#pragma once
// The driver's video format: the 40-byte image header of a DIB and the first colour-table entry,
// 44 bytes in all, as the live-video window reads and changes it.
#include <array>
#include <cstdint>

struct VideoFormat {
    static constexpr int kBytes = 44;

    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 24;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
    // Blue, green, red, 0 of colour-table entry 0 (all zero when there is no table).
    std::array<uint8_t, 4> firstColor{};

    // Little-endian, in field order.
    std::array<uint8_t, kBytes> ToBytes() const;
    static VideoFormat FromBytes(const std::array<uint8_t, kBytes>& bytes);

    bool operator==(const VideoFormat&) const = default;
};

// Bytes of one pixel row: padded to a multiple of four bytes.
int32_t DibRowBytes(int32_t width, int bitCount);

// The format of frames this layer delivers: 24-bit BGR, 8-bit grey with 256 colours (entry 0 is
// black) or 16-bit 5-5-5.
VideoFormat MakeVideoFormat(int32_t width, int32_t height, int bitCount);
