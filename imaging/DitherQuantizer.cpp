#include "imaging/DitherQuantizer.h"

#include <array>
#include <cmath>
#include <cstring>
#include <new>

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
}  // namespace

CDitherQuantizer::CDitherQuantizer(uint16_t width, uint16_t height, const uint8_t* source)
    : m_nWidth(width),
      m_nHeight(height),
      m_nSourceRowBytes(static_cast<int>(DibRowBytes(width, 24))),
      m_nOutputRowBytes(static_cast<int>(DibRowBytes(width, 8))),
      m_pSource(source) {}

CDitherQuantizer::~CDitherQuantizer() = default;

const uint8_t* CDitherQuantizer::Palette() {
    return kPalette.data();
}

void CDitherQuantizer::DitherRow(uint8_t* row, uint8_t* next) const {
    // What the pixel on the left passed on is carried here instead of being stored into the
    // row and read back: the same clamped sums.
    int addBlue = 0;
    int addGreen = 0;
    int addRed = 0;
    for (int x = 0; x < m_nWidth; ++x) {
        const uint8_t* px = row + 3 * x;
        const int blue = Clamped(px[0] + addBlue);
        const int green = Clamped(px[1] + addGreen);
        const int red = Clamped(px[2] + addRed);
        // Byte x lies at or before the pixel just read, so the row becomes its own index row.
        row[x] =
            static_cast<uint8_t>((red & 0xE0) + ((green >> 3) & 0xFC) + kChannels.blueLevel[blue]);

        const int errBlue = kChannels.blueError[blue];
        const int errGreen = kChannels.redGreenError[green];
        const int errRed = kChannels.redGreenError[red];
        if (next != nullptr) {
            uint8_t* below = next + 3 * x;
            below[0] = static_cast<uint8_t>(Clamped(below[0] + errBlue));
            below[1] = static_cast<uint8_t>(Clamped(below[1] + errGreen));
            below[2] = static_cast<uint8_t>(Clamped(below[2] + errRed));
        }
        addBlue = 2 * errBlue;
        addGreen = 2 * errGreen;
        addRed = 2 * errRed;
    }
}

bool CDitherQuantizer::Run() {
    const std::size_t outputSize = static_cast<std::size_t>(m_nOutputRowBytes) * m_nHeight;
    m_pOutput.reset(new (std::nothrow) uint8_t[outputSize]());
    std::unique_ptr<uint8_t[]> a(new (std::nothrow) uint8_t[m_nSourceRowBytes]);
    std::unique_ptr<uint8_t[]> b(new (std::nothrow) uint8_t[m_nSourceRowBytes]);
    if (!m_pOutput || !a || !b) {
        m_pOutput.reset();
        return false;
    }
    if (m_nHeight == 0) {
        return true;
    }
    auto sourceRow = [this](int i) {
        return m_pSource + static_cast<std::size_t>(i) * m_nSourceRowBytes;
    };
    // Only the indices are kept: the rest of the working row is no pixel of the result, and the
    // padding of a packed row stays zero.
    auto keep = [this, &a](int i) {
        std::memcpy(m_pOutput.get() + static_cast<std::size_t>(i) * m_nOutputRowBytes, a.get(),
                    m_nWidth);
    };
    std::memcpy(a.get(), sourceRow(0), m_nSourceRowBytes);
    if (m_nHeight == 1) {
        DitherRow(a.get(), nullptr);
        keep(0);
        return true;
    }
    std::memcpy(b.get(), sourceRow(1), m_nSourceRowBytes);
    for (int i = 2; i < m_nHeight; ++i) {
        DitherRow(a.get(), b.get());
        keep(i - 2);
        std::memcpy(a.get(), b.get(), m_nSourceRowBytes);
        std::memcpy(b.get(), sourceRow(i), m_nSourceRowBytes);
    }
    DitherRow(a.get(), b.get());
    keep(m_nHeight - 2);
    std::memcpy(a.get(), b.get(), m_nSourceRowBytes);
    DitherRow(a.get(), b.get());
    keep(m_nHeight - 1);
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
    CDitherQuantizer quantizer(width, height, m_pDib->data() + layout.bitsOffset);
    if (!quantizer.Run()) {
        m_nError = kDibErrQuantize;
        return {};
    }
    DibBlock block = CreateDib(width, height, CDitherQuantizer::Palette(), 8);
    if (block.empty()) {
        m_nError = kDibErrNoConvertMemory;
        return {};
    }
    std::memcpy(block.data() + kDibHeaderSize + 4 * 256, quantizer.Output(),
                std::size_t{static_cast<uint32_t>(quantizer.OutputRowBytes())} * height);
    quantizer.FreeOutput();
    return block;
}
