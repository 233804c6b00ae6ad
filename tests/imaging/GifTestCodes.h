#pragma once
// LZW codes of GIF image data read and written at the widths every GIF decoder uses: after the
// first code that follows a clear code, each code defines one more string, and the width grows
// when the next code to define reaches 2^width (at most 12 bits).
#include <cstdint>
#include <vector>

namespace gif_codes {

using Bytes = std::vector<uint8_t>;

class CWidths {
public:
    explicit CWidths(int minCodeSize) : m_nMin(minCodeSize) { Clear(); }
    int Width() const { return m_nSize; }
    // Moves on after `code`; false after the end code.
    bool After(int code) {
        const int clear = 1 << m_nMin;
        if (code == clear) {
            Clear();
            return true;
        }
        if (code == clear + 1) {
            return false;
        }
        if (!m_bFirst && m_nNext < 4096 && ++m_nNext == (1 << m_nSize) && m_nSize < 12) {
            ++m_nSize;
        }
        m_bFirst = false;
        return true;
    }

private:
    void Clear() {
        m_nSize = m_nMin + 1;
        m_nNext = (1 << m_nMin) + 2;
        m_bFirst = true;
    }
    int m_nMin;
    int m_nSize = 0;
    int m_nNext = 0;
    bool m_bFirst = true;
};

// The bytes of sub-blocks (count byte, bytes) joined.
inline Bytes Joined(const Bytes& blocks) {
    Bytes data;
    for (std::size_t i = 0; i < blocks.size() && blocks[i] != 0; i += 1 + blocks[i]) {
        data.insert(data.end(), blocks.begin() + i + 1, blocks.begin() + i + 1 + blocks[i]);
    }
    return data;
}

// The codes of sub-blocks, up to the end code.
inline std::vector<int> ReadCodes(int minCodeSize, const Bytes& blocks) {
    const Bytes data = Joined(blocks);
    CWidths widths(minCodeSize);
    std::vector<int> codes;
    std::size_t bit = 0;
    while (bit + widths.Width() <= data.size() * 8) {
        int code = 0;
        for (int i = 0, n = widths.Width(); i < n; ++i, ++bit) {
            code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        }
        codes.push_back(code);
        if (!widths.After(code)) {
            break;
        }
    }
    return codes;
}

// Codes packed into sub-blocks of up to 255 bytes, without the terminator.
inline Bytes WriteCodes(int minCodeSize, const std::vector<int>& codes) {
    CWidths widths(minCodeSize);
    Bytes data;
    std::size_t bit = 0;
    for (int code : codes) {
        for (int i = 0, n = widths.Width(); i < n; ++i, ++bit) {
            if (bit % 8 == 0) {
                data.push_back(0);
            }
            data.back() |= static_cast<uint8_t>(((code >> i) & 1) << (bit % 8));
        }
        widths.After(code);
    }
    Bytes blocks;
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = data.size() - i < 255 ? data.size() - i : 255;
        blocks.push_back(static_cast<uint8_t>(n));
        blocks.insert(blocks.end(), data.begin() + i, data.begin() + i + n);
    }
    return blocks;
}

}  // namespace gif_codes
