#include "imaging/LzwEncoder.h"

#include <cstring>
#include <new>

namespace {
constexpr int kMaxCodeSize = 12;
// A sub-block is written once this many complete bytes wait, so none exceeds 255 bytes.
constexpr int kFlushBytes = 251;

constexpr uint32_t Key(int prefix, uint8_t value) {
    return static_cast<uint32_t>(prefix) << 8 | value;
}
}  // namespace

// The string table: one word a hash slot, the string's prefix code and last value above its
// own code (`code | (prefix << 8 | value) << 12`; 0 is an empty slot, as no string has code 0),
// so that a probe reads one word and the whole table, 20 KB, stays in the first-level cache.
struct CLzwEncoder::Tables {
    uint32_t slot[kHashSize];
};

CLzwEncoder::CLzwEncoder() = default;
CLzwEncoder::~CLzwEncoder() = default;

bool CLzwEncoder::Allocate() {
    m_pTables.reset(new (std::nothrow) Tables);
    return m_pTables != nullptr;
}

void CLzwEncoder::Begin(int minCodeSize, std::vector<uint8_t>& out) {
    m_pOut = &out;
    m_nMinCodeSize = minCodeSize;
    m_nClearCode = 1 << minCodeSize;
    m_nEndCode = m_nClearCode + 1;
    std::memset(m_buffer, 0, sizeof m_buffer);
    Coder c;
    Reset(c);
    Output(c, m_nClearCode);
    m_coder = c;
    m_nPrefix = -1;
}

void CLzwEncoder::Reset(Coder& c) const {
    c.codeSize = m_nMinCodeSize + 1;
    c.nextCode = m_nClearCode + 2;
    c.limit = 1 << c.codeSize;
    std::memset(m_pTables->slot, 0, sizeof m_pTables->slot);
}

// Inline, as NewString: both run for every code, from the pixel loop.
inline void CLzwEncoder::Output(Coder& c, int code) {
    if (c.bitPos >= kFlushBytes * 8) [[unlikely]] {
        const int n = c.bitPos / 8;
        m_pOut->push_back(static_cast<uint8_t>(n));
        m_pOut->insert(m_pOut->end(), m_buffer, m_buffer + n);
        m_buffer[0] = m_buffer[n];
        std::memset(m_buffer + 1, 0, n);
        c.bitPos -= n * 8;
    }
    // The code's (at most 19) bits go into the four bytes from the current one as one
    // little-endian word; the bytes past the code are zero and stay so.
    const uint32_t bits = static_cast<uint32_t>(code) << (c.bitPos & 7);
    uint8_t* p = m_buffer + (c.bitPos >> 3);
    const uint32_t word =
        (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24) | bits;
    p[0] = static_cast<uint8_t>(word);
    p[1] = static_cast<uint8_t>(word >> 8);
    p[2] = static_cast<uint8_t>(word >> 16);
    p[3] = static_cast<uint8_t>(word >> 24);
    c.bitPos += c.codeSize;
}

inline void CLzwEncoder::NewString(Coder& c, int slot, int prefix, uint8_t value) {
    Output(c, prefix);
    const int before = c.nextCode;
    if (c.nextCode <= kMaxCode) {
        if (slot >= 0) {
            m_pTables->slot[slot] = Key(prefix, value) << 12 | static_cast<uint32_t>(c.nextCode);
        }
        // Counted even without a slot: the decoder numbers every string.
        ++c.nextCode;
    }
    if (before == c.limit) {
        if (c.codeSize < kMaxCodeSize) {
            ++c.codeSize;
            c.limit <<= 1;
        } else {
            Output(c, m_nClearCode);
            Reset(c);
        }
    }
}

void CLzwEncoder::Add(const uint8_t* values, std::size_t count) {
    std::size_t i = 0;
    if (m_nPrefix < 0 && count > 0) {
        m_nPrefix = values[i++];
    }
    // The table, the coder and the current string in locals: this loop runs once per pixel.
    const uint32_t* const slots = m_pTables->slot;
    Coder c = m_coder;
    int prefix = m_nPrefix;
    for (; i < count; ++i) {
        const uint8_t value = values[i];
        const uint32_t key = Key(prefix, value);
        // value * 32 XOR prefix is below 8192, less than twice the table size.
        int h = (value << 5) ^ prefix;
        if (h >= kHashSize) {
            h -= kHashSize;
        }
        int step = 1;
        int probes = 0;
        for (;;) {
            const uint32_t entry = slots[h];
            if (entry == 0) {
                NewString(c, h, prefix, value);
                prefix = value;
                break;
            }
            if (entry >> 12 == key) {
                prefix = static_cast<int>(entry & 0xFFF);
                break;
            }
            // Quadratic probing reaches only half of the slots: give up after one round.
            if (++probes == kHashSize) {
                NewString(c, -1, prefix, value);
                prefix = value;
                break;
            }
            h += step;
            if (h >= kHashSize) {
                h -= kHashSize;
            }
            step += 2;
            if (step >= kHashSize) {
                step -= kHashSize;
            }
        }
    }
    m_coder = c;
    m_nPrefix = prefix;
}

void CLzwEncoder::Finish() {
    Coder c = m_coder;
    if (m_nPrefix >= 0) {
        Output(c, m_nPrefix);
        // The decoder adds a string for the code just read and widens its codes when that
        // fills the current size; the end code must be read at the width it then expects.
        if (c.nextCode == c.limit && c.codeSize < kMaxCodeSize) {
            ++c.codeSize;
        }
    }
    Output(c, m_nEndCode);
    const int n = (c.bitPos + 7) / 8;
    m_pOut->push_back(static_cast<uint8_t>(n));
    m_pOut->insert(m_pOut->end(), m_buffer, m_buffer + n);
    c.bitPos = 0;
    m_coder = c;
    m_pOut = nullptr;
}
