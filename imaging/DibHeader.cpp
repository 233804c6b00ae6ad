/*
 * Converts the 40-byte image header between bytes and a DibHeader, and works out where a block's
 * table and pixels lie. The byte helpers make the result independent of host byte order and
 * alignment. GetDibLayout builds on Read and compares the described size with the real one before
 * callers compute offsets.
 */
#include "imaging/DibHeader.h"

uint16_t GetLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetLE32(const uint8_t* p) {
    // Each byte is widened before shifting; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void PutLE16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void PutLE32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Does no length check: the caller must have 40 readable bytes at p.
DibHeader DibHeader::Read(const uint8_t* p) {
    DibHeader h;
    h.size = GetLE32(p);
    h.width = static_cast<int32_t>(GetLE32(p + 4));
    h.height = static_cast<int32_t>(GetLE32(p + 8));
    h.planes = GetLE16(p + 12);
    h.bitCount = GetLE16(p + 14);
    h.compression = GetLE32(p + 16);
    h.imageSize = GetLE32(p + 20);
    h.xResolution = static_cast<int32_t>(GetLE32(p + 24));
    h.yResolution = static_cast<int32_t>(GetLE32(p + 28));
    h.colorsUsed = GetLE32(p + 32);
    h.colorsImportant = GetLE32(p + 36);
    return h;
}

void DibHeader::Write(uint8_t* p) const {
    PutLE32(p, size);
    PutLE32(p + 4, static_cast<uint32_t>(width));
    PutLE32(p + 8, static_cast<uint32_t>(height));
    PutLE16(p + 12, planes);
    PutLE16(p + 14, bitCount);
    PutLE32(p + 16, compression);
    PutLE32(p + 20, imageSize);
    PutLE32(p + 24, static_cast<uint32_t>(xResolution));
    PutLE32(p + 28, static_cast<uint32_t>(yResolution));
    PutLE32(p + 32, colorsUsed);
    PutLE32(p + 36, colorsImportant);
}

bool GetDibLayout(const DibBlock& block, DibLayout& layout) {
    if (block.size() < kDibHeaderSize) {
        return false;
    }
    const DibHeader h = DibHeader::Read(block.data());
    switch (h.bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return false;
    }
    // Negative heights are refused, since rows are addressed bottom row first.
    if (h.size != kDibHeaderSize || h.width < 0 || h.height < 0) {
        return false;
    }
    int entries = 0;
    if (h.bitCount <= 8) {
        // A count of 0 means the full table, 256 entries for 8 bits.
        entries = h.colorsUsed != 0 ? static_cast<uint16_t>(h.colorsUsed) : 1 << h.bitCount;
    } else if (h.colorsUsed != 0) {
        return false;
    }
    const uint64_t rowBytes = DibRowBytes(static_cast<uint32_t>(h.width), h.bitCount);
    const uint64_t bitsOffset = kDibHeaderSize + uint64_t{4} * entries;
    // A 2 x 2 image at 24 bits has 8-byte rows and needs 40 + 16 = 56 bytes. Longer blocks pass.
    if (bitsOffset + rowBytes * static_cast<uint64_t>(h.height) > block.size()) {
        return false;
    }
    // Filled only after every check, so a false return leaves layout as it was.
    layout.header = h;
    layout.tableEntries = entries;
    layout.bitsOffset = static_cast<std::size_t>(bitsOffset);
    layout.rowBytes = static_cast<uint32_t>(rowBytes);
    return true;
}
