#include "capture/VideoFormat.h"

namespace {
class CWriter {
public:
    explicit CWriter(std::array<uint8_t, VideoFormat::kBytes>& bytes) : m_bytes(bytes) {}
    void Put(uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            m_bytes[m_nAt++] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

private:
    std::array<uint8_t, VideoFormat::kBytes>& m_bytes;
    int m_nAt = 0;
};

class CReader {
public:
    explicit CReader(const std::array<uint8_t, VideoFormat::kBytes>& bytes) : m_bytes(bytes) {}
    uint32_t Get(int width) {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i) {
            value |= static_cast<uint32_t>(m_bytes[m_nAt++]) << (8 * i);
        }
        return value;
    }

private:
    const std::array<uint8_t, VideoFormat::kBytes>& m_bytes;
    int m_nAt = 0;
};
}  // namespace

std::array<uint8_t, VideoFormat::kBytes> VideoFormat::ToBytes() const {
    std::array<uint8_t, kBytes> bytes{};
    CWriter w(bytes);
    w.Put(biSize, 4);
    w.Put(static_cast<uint32_t>(biWidth), 4);
    w.Put(static_cast<uint32_t>(biHeight), 4);
    w.Put(biPlanes, 2);
    w.Put(biBitCount, 2);
    w.Put(biCompression, 4);
    w.Put(biSizeImage, 4);
    w.Put(static_cast<uint32_t>(biXPelsPerMeter), 4);
    w.Put(static_cast<uint32_t>(biYPelsPerMeter), 4);
    w.Put(biClrUsed, 4);
    w.Put(biClrImportant, 4);
    for (uint8_t b : firstColor) {
        w.Put(b, 1);
    }
    return bytes;
}

VideoFormat VideoFormat::FromBytes(const std::array<uint8_t, kBytes>& bytes) {
    CReader r(bytes);
    VideoFormat f;
    f.biSize = r.Get(4);
    f.biWidth = static_cast<int32_t>(r.Get(4));
    f.biHeight = static_cast<int32_t>(r.Get(4));
    f.biPlanes = static_cast<uint16_t>(r.Get(2));
    f.biBitCount = static_cast<uint16_t>(r.Get(2));
    f.biCompression = r.Get(4);
    f.biSizeImage = r.Get(4);
    f.biXPelsPerMeter = static_cast<int32_t>(r.Get(4));
    f.biYPelsPerMeter = static_cast<int32_t>(r.Get(4));
    f.biClrUsed = r.Get(4);
    f.biClrImportant = r.Get(4);
    for (uint8_t& b : f.firstColor) {
        b = static_cast<uint8_t>(r.Get(1));
    }
    return f;
}

int32_t DibRowBytes(int32_t width, int bitCount) {
    return static_cast<int32_t>((static_cast<int64_t>(width) * bitCount + 31) / 32 * 4);
}

VideoFormat MakeVideoFormat(int32_t width, int32_t height, int bitCount) {
    VideoFormat f;
    f.biWidth = width;
    f.biHeight = height;
    f.biBitCount = static_cast<uint16_t>(bitCount);
    f.biSizeImage =
        static_cast<uint32_t>(DibRowBytes(width, bitCount)) * static_cast<uint32_t>(height);
    if (bitCount == 8) {
        f.biClrUsed = f.biClrImportant = 256;
    }
    return f;
}
