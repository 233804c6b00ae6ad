// Every writer under libFuzzer: the input describes a small image (size, bit count, colour table,
// pixels), which is written into memory in each format and read back. BMP, GIF and PNG give the
// same block again; JPEG, being lossy, an image of the same size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/DibBMP.h"
#include "imaging/DibRows.h"

namespace {
constexpr int kMaxSide = 64;
constexpr int kBitCounts[] = {1, 4, 8, 24};

// The input's bytes one after the other, then zeros.
class CInput {
public:
    CInput(const uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}
    uint8_t Next() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }

private:
    const uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};

DibBlock MakeImage(CInput& in, CDibCodec& codec) {
    const int width = 1 + in.Next() % kMaxSide;
    const int height = 1 + in.Next() % kMaxSide;
    const int bits = kBitCounts[in.Next() % 4];
    uint8_t triples[kTripleBytes];
    for (uint8_t& t : triples) {
        t = in.Next();
    }
    DibBlock block = codec.CreateDib(width, height, triples, bits);
    DibLayout layout;
    if (!GetDibLayout(block, layout)) {
        std::abort();
    }
    // Pixel by pixel, so the bits beyond the last pixel of a row stay zero as in every block
    // this program makes.
    for (int y = 0; y < height; ++y) {
        uint8_t* row = block.data() + layout.bitsOffset + std::size_t{layout.rowBytes} * y;
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                row[3 * x] = in.Next();
                row[3 * x + 1] = in.Next();
                row[3 * x + 2] = in.Next();
                continue;
            }
            const int perByte = 8 / bits;
            const int shift = (perByte - 1 - x % perByte) * bits;
            row[x / perByte] |= static_cast<uint8_t>((in.Next() & ((1 << bits) - 1)) << shift);
        }
    }
    return block;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CInput in(data, size);
    CDibCodec codec;
    const DibBlock original = MakeImage(in, codec);
    const DibHeader h = DibHeader::Read(original.data());
    for (int type : {kDibFileBmp, kDibFileGif, kDibFilePng, kDibFileJpg}) {
        std::vector<uint8_t> bytes;
        if (!codec.WriteMemory(type, original, 75, bytes)) {
            // Only a GIF of a 24-bit image may be refused.
            if (type == kDibFileGif && h.bitCount == 24) {
                continue;
            }
            std::abort();
        }
        CDibBMP back;
        if (!back.LoadMemory(type, bytes.data(), bytes.size())) {
            std::abort();
        }
        if (type == kDibFileJpg) {
            if (back.m_nWidth != h.width || back.m_nHeight != h.height || back.m_nBitCount != 24) {
                std::abort();
            }
        } else if (back.m_hDib != original) {
            std::abort();
        }
    }
    return 0;
}
