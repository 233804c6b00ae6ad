/*
 * Converts a video format to and from its 44 bytes, the header first and the colour entry at
 * offset 40, and builds formats for a given size and depth. Equality compares these bytes.
 */
#include "capture/VideoFormat.h"

#include <algorithm>

std::array<uint8_t, VideoFormat::kBytes> VideoFormat::ToBytes() const {
    std::array<uint8_t, kBytes> bytes{};
    header.Write(bytes.data());
    std::copy(firstColor.begin(), firstColor.end(), bytes.begin() + kDibHeaderSize);
    return bytes;
}

VideoFormat VideoFormat::FromBytes(const std::array<uint8_t, kBytes>& bytes) {
    VideoFormat f;
    f.header = DibHeader::Read(bytes.data());
    std::copy(bytes.begin() + kDibHeaderSize, bytes.end(), f.firstColor.begin());
    return f;
}

VideoFormat MakeVideoFormat(int32_t width, int32_t height, int bitCount) {
    VideoFormat f;
    f.header.width = width;
    f.header.height = height;
    f.header.bitCount = static_cast<uint16_t>(bitCount);
    // Negative sizes count as 0 before the unsigned conversion; 320 x 240 at 8 bits gives 76800.
    f.header.imageSize = DibRowBytes(static_cast<uint32_t>(std::max(width, 0)), bitCount) *
                         static_cast<uint32_t>(std::max(height, 0));
    if (bitCount == 8) {
        f.header.colorsUsed = f.header.colorsImportant = 256;
    }
    return f;
}
