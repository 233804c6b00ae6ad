#include "imaging/DitherQuantizer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/DibCodec.h"

namespace {
constexpr int kBlueStep = 85;

std::array<uint8_t, 768> MakePalette() {
    std::array<uint8_t, 768> table{};
    for (int i = 0; i < 256; ++i) {
        table[3 * i] = static_cast<uint8_t>(std::lround((i >> 5) * 255.0 / 7));
        table[3 * i + 1] = static_cast<uint8_t>(std::lround(((i >> 2) & 7) * 255.0 / 7));
        table[3 * i + 2] = static_cast<uint8_t>((i & 3) * kBlueStep);
    }
    return table;
}

const std::array<uint8_t, 768> kPalette = MakePalette();

// Per channel value: the blue level, and the error that each channel passes on (a quarter of
// the difference to its palette level, rounded down), so that a pixel costs a few lookups.
struct ChannelTables {
    uint8_t blueLevel[256];
    int8_t blueError[256];
    int8_t redGreenError[256];
};

ChannelTables MakeChannelTables() {
    ChannelTables t{};
    for (int v = 0; v < 256; ++v) {
        const int level = v / kBlueStep + (v % kBlueStep > 43 ? 1 : 0);
        t.blueLevel[v] = static_cast<uint8_t>(level);
        t.blueError[v] = static_cast<int8_t>((v - kPalette[3 * level + 2]) >> 2);
        // Red and green share the levels: red of index (v AND 0xE0) is red's level of v.
        t.redGreenError[v] = static_cast<int8_t>((v - kPalette[3 * (v & 0xE0)]) >> 2);
    }
    return t;
}

const ChannelTables kChannels = MakeChannelTables();

inline int Clamped(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// For a channel's value plus what the pixel on its left passed on (at most twice a quarter of
// 255 either way), one lookup gives both what the clamped value adds to the palette index (low
// byte) and twice the error it passes on (the bits above, signed), which is what the next pixel
// adds: the pixel loop's chain is a load, a shift and an add.
constexpr int kSumBias = 128;
constexpr int kSumSpan = 256 + 2 * kSumBias;
struct PixelTables {
    int32_t blue[kSumSpan];
    int32_t green[kSumSpan];
    int32_t red[kSumSpan];
    // A channel's value plus an error from the row before, clamped: a lookup where the compare
    // and moves would lengthen the second row's chain.
    uint8_t clamp[kSumSpan];
};

int32_t Entry(int part, int error) {
    return static_cast<int32_t>(static_cast<uint32_t>(2 * error) << 8 |
                                static_cast<uint32_t>(part));
}

PixelTables MakePixelTables() {
    PixelTables t{};
    for (int i = 0; i < kSumSpan; ++i) {
        const int v = Clamped(i - kSumBias);
        t.blue[i] = Entry(kChannels.blueLevel[v], kChannels.blueError[v]);
        t.green[i] = Entry((v >> 3) & 0xFC, kChannels.redGreenError[v]);
        t.red[i] = Entry(v & 0xE0, kChannels.redGreenError[v]);
        t.clamp[i] = static_cast<uint8_t>(v);
    }
    return t;
}

const PixelTables kPixels = MakePixelTables();

}  // namespace

CDitherQuantizer::CDitherQuantizer(uint16_t width, uint16_t height, const uint8_t* source)
    : m_nWidth(width),
      m_nHeight(height),
      m_nSourceRowBytes(static_cast<int>(DibRowBytes(width, 24))),
      m_nOutputRowBytes(static_cast<int>(DibRowBytes(width, 8))),
      m_memoryRows(source, DibRowBytes(width, 24)),
      m_pRows(&m_memoryRows) {}

CDitherQuantizer::CDitherQuantizer(uint16_t width, uint16_t height, IRows& rows)
    : CDitherQuantizer(width, height, nullptr) {
    m_pRows = &rows;
}

CDitherQuantizer::~CDitherQuantizer() = default;

const uint8_t* CDitherQuantizer::Palette() {
    return kPalette.data();
}

namespace {
// What the pixel on the left passed on: twice its errors, the amounts the next pixel adds. Of the
// width of a pointer, so that a sum indexes a table as it is.
struct Carry {
    std::intptr_t blue = 0;
    std::intptr_t green = 0;
    std::intptr_t red = 0;
};

// The palette index of a pixel whose channels have the errors from below already added; `add`
// goes from what the left neighbour passed on to what this pixel passes on. The entries are read
// at the width of the sums, and all three tables from one address, so that the loops that call
// this keep their sums and pointers in registers.
inline uint8_t DitherPixel(const PixelTables& t, std::intptr_t blue, std::intptr_t green,
                           std::intptr_t red, Carry& add) {
    const std::intptr_t b = t.blue[kSumBias + blue + add.blue];
    const std::intptr_t g = t.green[kSumBias + green + add.green];
    const std::intptr_t r = t.red[kSumBias + red + add.red];
    // Twice the errors (an arithmetic shift: an entry is negative for a negative error).
    add.blue = b >> 8;
    add.green = g >> 8;
    add.red = r >> 8;
    return static_cast<uint8_t>(r + g + b);
}

// The errors that a pixel of the first row passes up go straight into the pixel of the second
// row above it, so neither row's errors are stored: and the two rows' chains from left to right
// do not wait for each other, so the processor works on both at once. The errors of the second
// row go into `row` itself when kPassOn, each pixel's three bytes once they are read: one buffer
// less keeps the six sums in registers.
template <bool kPassOn>
void DitherTwoRows(int width, uint8_t* row, const uint8_t* next, uint8_t* out, uint8_t* nextOut) {
    const PixelTables& t = kPixels;
    Carry first;
    Carry second;
    for (int x = 0; x < width; ++x) {
        uint8_t* px = row + 3 * x;
        out[x] = DitherPixel(t, px[0], px[1], px[2], first);
        // Twice an error, halved exactly.
        const uint8_t* up = next + 3 * x;
        nextOut[x] = DitherPixel(t, t.clamp[kSumBias + up[0] + (first.blue >> 1)],
                                 t.clamp[kSumBias + up[1] + (first.green >> 1)],
                                 t.clamp[kSumBias + up[2] + (first.red >> 1)], second);
        if constexpr (kPassOn) {
            px[0] = static_cast<uint8_t>(second.blue >> 1);
            px[1] = static_cast<uint8_t>(second.green >> 1);
            px[2] = static_cast<uint8_t>(second.red >> 1);
        }
    }
}
}  // namespace

void CDitherQuantizer::DitherRow(uint8_t* row) const {
    const PixelTables& t = kPixels;
    Carry add;
    for (int x = 0; x < m_nWidth; ++x) {
        const uint8_t* px = row + 3 * x;
        // Byte x lies at or before the pixel just read, so the row becomes its own index row.
        row[x] = DitherPixel(t, px[0], px[1], px[2], add);
    }
}

void CDitherQuantizer::DitherRows(uint8_t* row, const uint8_t* next, uint8_t* out, uint8_t* nextOut,
                                  bool passOn) const {
    if (passOn) {
        DitherTwoRows<true>(m_nWidth, row, next, out, nextOut);
    } else {
        DitherTwoRows<false>(m_nWidth, row, next, out, nextOut);
    }
}

// Each byte of a row gets exactly one error from the pixel above it, before anything else
// touches it: added here for the whole row at once, clamped as a byte, while the row is read
// from the picture. A byte less 128 plus the error, saturated as a signed byte, is the clamped
// sum less 128: sixteen bytes an instruction where the processor has them.
void CDitherQuantizer::ReadRow(const uint8_t* source, const int8_t* above, uint8_t* row) const {
    const int n = 3 * m_nWidth;
    int k = 0;
#if defined(__SSE2__)
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    for (; k + 16 <= n; k += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k));
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + k));
        const __m128i sum = _mm_xor_si128(_mm_adds_epi8(_mm_xor_si128(s, bias), e), bias);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k), sum);
    }
#endif
    for (; k < n; ++k) {
        row[k] = static_cast<uint8_t>(Clamped(source[k] + above[k]));
    }
}

bool CDitherQuantizer::Run() {
    const std::size_t outputSize = static_cast<std::size_t>(m_nOutputRowBytes) * m_nHeight;
    m_pOutput.reset(new (std::nothrow) uint8_t[outputSize]);
    if (!m_pOutput || !Run(m_pOutput.get())) {
        m_pOutput.reset();
        return false;
    }
    return true;
}

bool CDitherQuantizer::Run(uint8_t* output) const {
    // The row being mapped, and then the errors it passes to the next.
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[m_nSourceRowBytes]);
    if (!row) {
        return false;
    }
    const std::size_t sourceRowBytes = m_nSourceRowBytes;
    const std::size_t outputRowBytes = m_nOutputRowBytes;
    for (int y = 0; y < m_nHeight; y += 2) {
        const uint8_t* source = m_pRows->Rows(y, y + 1 < m_nHeight ? 2 : 1);
        if (y == 0) {
            std::memcpy(row.get(), source, 3 * std::size_t{m_nWidth});
        } else {
            ReadRow(source, reinterpret_cast<const int8_t*>(row.get()), row.get());
        }
        // Only the indices are kept, and the padding of a packed row is zero.
        uint8_t* out = output + y * outputRowBytes;
        if (y + 1 < m_nHeight) {
            uint8_t* nextOut = out + outputRowBytes;
            DitherRows(row.get(), source + sourceRowBytes, out, nextOut, y + 2 < m_nHeight);
            std::memset(nextOut + m_nWidth, 0, outputRowBytes - m_nWidth);
        } else {
            DitherRow(row.get());
            std::memcpy(out, row.get(), m_nWidth);
        }
        std::memset(out + m_nWidth, 0, outputRowBytes - m_nWidth);
    }
    return true;
}

DibBlock CDibCodec::QuantizeTo8Bit() {
    DibLayout layout;
    if (m_pDib == nullptr || m_nBitCount < 24) {
        return {};
    }
    // 32-bit pixels or a picture beyond 16-bit dimensions are no input for the quantizer.
    if (!GetDibLayout(*m_pDib, layout) || layout.header.bitCount != 24 ||
        layout.header.width > 0xFFFF || layout.header.height > 0xFFFF) {
        m_nError = kDibErrNoAccess;
        return {};
    }
    const auto width = static_cast<uint16_t>(layout.header.width);
    const auto height = static_cast<uint16_t>(layout.header.height);
    // The indices go straight into the new image's pixels.
    DibBlock block = CreateDib(width, height, CDitherQuantizer::Palette(), 8, true);
    if (block.empty()) {
        m_nError = kDibErrNoConvertMemory;
        return {};
    }
    const CDitherQuantizer quantizer(width, height, m_pDib->data() + layout.bitsOffset);
    if (!quantizer.Run(block.data() + kDibHeaderSize + 4 * 256)) {
        m_nError = kDibErrQuantize;
        return {};
    }
    return block;
}
