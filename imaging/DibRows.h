#pragma once
// Expansion of indexed pixel rows to blue, green, red triples through a block's colour table,
// shared by the 24-bit conversion and the JPEG writer.
#include <cstdint>

// Pixel x of an indexed row of 1, 2, 4 or 8 bits; the leftmost pixel is in the high bits.
inline unsigned DibPixelIndex(const uint8_t* row, int x, int bitCount) {
    if (bitCount == 8) {
        return row[x];
    }
    const int perByte = 8 / bitCount;
    const int shift = (perByte - 1 - x % perByte) * bitCount;
    return (row[x / perByte] >> shift) & ((1u << bitCount) - 1);
}

// width pixels of src (bitCount 1, 2, 4 or 8) to dst as blue, green, red; table holds entries
// blue-green-red-0 quads, and an index beyond them gives black.
inline void ExpandDibRow(const uint8_t* src, int width, int bitCount, const uint8_t* table,
                         int entries, uint8_t* dst) {
    for (int x = 0; x < width; ++x) {
        const unsigned i = DibPixelIndex(src, x, bitCount);
        if (i < static_cast<unsigned>(entries)) {
            dst[3 * x] = table[4 * i];
            dst[3 * x + 1] = table[4 * i + 1];
            dst[3 * x + 2] = table[4 * i + 2];
        } else {
            dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = 0;
        }
    }
}
