// The first image of a GIF file (87a or 89a), decoded by our own LZW decoder. Extensions are
// skipped; a damaged image stream still gives the rows decoded up to the damage.
//
// Bounds of the reader: memory is the packed block, at most kMaxPixelBytes and never more than
// the file's image data can fill (kMaxPixelsPerByte), plus the decoder's fixed 4096-entry table;
// time is linear in the file and the block.
#include <cstring>
#include <memory>
#include <new>

#include "imaging/DibCodec.h"
#include "imaging/LzwDecoder.h"

namespace {
constexpr int kScreenSize = 13;
constexpr int kImageDescriptorSize = 9;
// Some programs put a 128-byte header of their own before the signature.
constexpr long kPrefixedOffset = 128;
// One code of at least 3 bits stands for at most 4096 values, so a byte of image data never
// decodes to more pixels than this; a file cannot hold a picture larger than its data allows.
constexpr uint64_t kMaxPixelsPerByte = 4096 * 8 / 3 + 1;

bool ReadExactly(std::FILE* file, uint8_t* data, std::size_t size) {
    return std::fread(data, 1, size, file) == size;
}

// Reads past `count` bytes; seeking is not used so that any stream behaves the same at its end.
bool Skip(std::FILE* file, std::size_t count) {
    uint8_t scratch[256];
    while (count > 0) {
        const std::size_t n = count < sizeof scratch ? count : sizeof scratch;
        if (std::fread(scratch, 1, n, file) != n) {
            return false;
        }
        count -= n;
    }
    return true;
}

// Sub-blocks up to a zero count or the end of the file.
void SkipSubBlocks(std::FILE* file) {
    for (;;) {
        const int count = std::getc(file);
        if (count <= 0 || !Skip(file, static_cast<std::size_t>(count))) {
            return;
        }
    }
}

void SkipExtension(std::FILE* file) {
    const int label = std::getc(file);
    switch (label) {
        case EOF:
            return;
        case 0xF9:  // graphic control: size byte, 4 bytes, terminator
            Skip(file, 6);
            return;
        case 0x01:  // plain text: size byte and a 12-byte header
            if (Skip(file, 13)) {
                SkipSubBlocks(file);
            }
            return;
        case 0xFF:  // application: size byte and an 11-byte identifier
            if (Skip(file, 12)) {
                SkipSubBlocks(file);
            }
            return;
        default:
            SkipSubBlocks(file);
            return;
    }
}

// Bytes left in the file from the current position; -1 when the stream cannot tell.
int64_t Remaining(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) {
        return -1;
    }
    return end - here;
}

// The image's data sub-blocks as one run of bytes.
class CSubBlockSource : public CLzwDecoder::ISource {
public:
    explicit CSubBlockSource(std::FILE* file) : m_pFile(file) {}
    int NextByte() override {
        if (m_nLeft == 0) {
            const int count = m_bEnded ? EOF : std::getc(m_pFile);
            if (count <= 0) {
                m_bEnded = true;
                return -1;
            }
            m_nLeft = count;
        }
        const int byte = std::getc(m_pFile);
        if (byte == EOF) {
            m_bEnded = true;
            m_nLeft = 0;
            return -1;
        }
        --m_nLeft;
        return byte;
    }

private:
    std::FILE* m_pFile;
    int m_nLeft = 0;
    bool m_bEnded = false;
};

// Decoded values into the rows of a packed block: each complete row is packed to the block's
// bit count and stored at its picture row, in order or in the four interlace passes.
class CRowStore : public CLzwDecoder::ISink {
public:
    CRowStore(DibBlock& block, int width, int height, bool interlaced)
        : m_block(block), m_nWidth(width), m_nHeight(height), m_bInterlaced(interlaced) {
        GetDibLayout(block, m_layout);
        m_nBitCount = m_layout.header.bitCount;
        m_nRowBytes = m_layout.rowBytes;
    }

    bool Allocate() {
        m_pRow.reset(new (std::nothrow) uint8_t[m_nWidth]);
        return m_pRow != nullptr;
    }

    void Put(const uint8_t* values, std::size_t count) override {
        while (count > 0 && m_nY >= 0) {
            std::size_t n = static_cast<std::size_t>(m_nWidth - m_nX);
            n = n < count ? n : count;
            std::memcpy(m_pRow.get() + m_nX, values, n);
            m_nX += static_cast<int>(n);
            values += n;
            count -= n;
            if (m_nX == m_nWidth) {
                StoreRow();
                m_nX = 0;
                NextRow();
            }
        }
    }

private:
    void StoreRow() {
        uint8_t* dst = m_block.data() + DibTopRowOffset(m_layout, static_cast<uint32_t>(m_nY));
        const uint8_t* src = m_pRow.get();
        if (m_nBitCount == 8) {
            std::memcpy(dst, src, m_nWidth);
            return;
        }
        // A value beyond the colour table's bit count keeps its low bits only, so it can never
        // spill into the neighbouring pixels.
        std::memset(dst, 0, m_nRowBytes);
        const int perByte = 8 / m_nBitCount;
        const unsigned mask = (1u << m_nBitCount) - 1;
        for (int x = 0; x < m_nWidth; ++x) {
            const int shift = (perByte - 1 - x % perByte) * m_nBitCount;
            dst[x / perByte] |= static_cast<uint8_t>((src[x] & mask) << shift);
        }
    }

    // The next picture row, or -1 once every row has been stored.
    void NextRow() {
        if (!m_bInterlaced) {
            m_nY = m_nY + 1 < m_nHeight ? m_nY + 1 : -1;
            return;
        }
        static const int kStart[] = {0, 4, 2, 1};
        static const int kStep[] = {8, 8, 4, 2};
        m_nY += kStep[m_nPass];
        while (m_nY >= m_nHeight) {
            if (++m_nPass == 4) {
                m_nY = -1;
                return;
            }
            m_nY = kStart[m_nPass];
        }
    }

    DibBlock& m_block;
    int m_nWidth;
    int m_nHeight;
    bool m_bInterlaced;
    int m_nBitCount = 8;
    DibLayout m_layout;
    uint32_t m_nRowBytes = 0;
    std::unique_ptr<uint8_t[]> m_pRow;
    int m_nX = 0;
    int m_nY = 0;
    int m_nPass = 0;
};
}  // namespace

DibBlock CDibCodec::ReadGifStream(std::FILE* file) {
    m_nError = kDibErrBadData;
    uint8_t screen[kScreenSize];
    if (!ReadExactly(file, screen, kScreenSize) || std::memcmp(screen, "GIF", 3) != 0) {
        if (std::fseek(file, kPrefixedOffset, SEEK_SET) != 0 ||
            !ReadExactly(file, screen, kScreenSize) || std::memcmp(screen, "GIF", 3) != 0) {
            return {};
        }
    }
    uint8_t triples[kTripleBytes] = {};
    int colourBits = (screen[10] & 7) + 1;
    bool haveTable = false;
    if (screen[10] & 0x80) {
        if (!ReadExactly(file, triples, 3u << colourBits)) {
            return {};
        }
        haveTable = true;
    }

    for (;;) {
        const int byte = std::getc(file);
        if (byte == EOF || byte == 0x00) {
            return {};
        }
        if (byte == 0x21) {
            SkipExtension(file);
            continue;
        }
        if (byte != 0x2C) {
            continue;
        }

        uint8_t descriptor[kImageDescriptorSize];
        if (!ReadExactly(file, descriptor, kImageDescriptorSize)) {
            return {};
        }
        const int width = GetLE16(descriptor + 4);
        const int height = GetLE16(descriptor + 6);
        const uint8_t flags = descriptor[8];
        if (flags & 0x80) {
            colourBits = (flags & 7) + 1;
            std::memset(triples, 0, sizeof triples);
            if (!ReadExactly(file, triples, 3u << colourBits)) {
                return {};
            }
            haveTable = true;
        }
        if (!haveTable) {
            // No colour table at all: greys from black to white rather than a black picture.
            const int n = 1 << colourBits;
            for (int i = 0; i < n; ++i) {
                std::memset(triples + 3 * i, i * 255 / (n - 1), 3);
            }
        }
        if (width == 0 || height == 0) {
            return {};
        }
        const int64_t remaining = Remaining(file);
        if (remaining >= 0 && uint64_t{static_cast<uint32_t>(width)} * height >
                                  (static_cast<uint64_t>(remaining) + 1) * kMaxPixelsPerByte) {
            m_nError = kDibErrTooLarge;
            return {};
        }
        DibBlock block = CreateDib(width, height, triples, colourBits);
        if (block.empty()) {
            return {};
        }
        CRowStore rows(block, width, height, (flags & 0x40) != 0);
        if (!rows.Allocate()) {
            m_nError = kDibErrNoPixelMemory;
            return block;
        }
        const int minCodeSize = std::getc(file);
        CSubBlockSource source(file);
        m_nError = CLzwDecoder::Decode(minCodeSize, source, rows);
        return block;
    }
}
