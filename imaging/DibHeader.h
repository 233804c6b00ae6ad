#pragma once
// The 40-byte image header at the start of every packed block, read and written byte by byte in
// little-endian order so that the block is the body of a BMP file on any host.
#include <cstddef>
#include <cstdint>
#include <vector>

// One packed image: header, colour table, pixel rows (bottom row first). Empty means none.
using DibBlock = std::vector<uint8_t>;

constexpr uint32_t kDibHeaderSize = 40;
constexpr uint32_t kDibCoreHeaderSize = 12;

struct DibHeader {
    uint32_t size = kDibHeaderSize;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xResolution = 0;
    int32_t yResolution = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;

    // From the first 40 bytes at p.
    static DibHeader Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

uint16_t GetLE16(const uint8_t* p);
uint32_t GetLE32(const uint8_t* p);
void PutLE16(uint8_t* p, uint16_t value);
void PutLE32(uint8_t* p, uint32_t value);

// Bytes of one pixel row: width x bit count bits padded to a multiple of 32 bits.
inline uint32_t DibRowBytes(uint32_t width, uint32_t bitCount) {
    return static_cast<uint32_t>(((uint64_t{width} * bitCount + 31) / 32) * 4);
}

// Where the parts of a packed block lie, after checking that the header's description fits in
// the block: a block made elsewhere is never trusted further than its size.
struct DibLayout {
    DibHeader header;
    int tableEntries = 0;        // colour-table entries (0 for more than 8 bits)
    std::size_t bitsOffset = 0;  // first pixel row
    uint32_t rowBytes = 0;
};
// Offset in the block of picture row y, 0 being the top: rows are kept bottom row first.
inline std::size_t DibTopRowOffset(const DibLayout& layout, uint32_t y) {
    return layout.bitsOffset +
           std::size_t{layout.rowBytes} * (static_cast<uint32_t>(layout.header.height) - 1 - y);
}
// False when the block is too short for what its header describes, the header size is not 40,
// or the bit count is not one of 1, 2, 4, 8, 16, 24, 32.
bool GetDibLayout(const DibBlock& block, DibLayout& layout);
