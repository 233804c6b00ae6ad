#include "imaging/LzwEncoder.h"

#include <bit>
#include <cstring>
#include <new>

namespace {
constexpr int kMaxCodeSize = 12;
// A sub-block is written once this many complete bytes wait, so none exceeds 255 bytes.
constexpr int kFlushBytes = 251;

// Which strings get a table entry, and so are ever found again, is decided as by a table of
// 5003 slots probed quadratically from (value * 32 XOR prefix): a string for which one round of
// probes finds no free slot keeps its code but is never matched. The streams this coder has
// always written depend on it, so the slots taken are kept, a bit each; the strings themselves
// are looked up elsewhere.
constexpr int kFileSlots = 5003;
// The slots of the first eight probes, h + j * j for j < 8, as bits above slot h.
constexpr uint64_t kFirstProbes = 1ull << 0 | 1ull << 1 | 1ull << 4 | 1ull << 9 | 1ull << 16 |
                                  1ull << 25 | 1ull << 36 | 1ull << 49;
// The lookup table: a power of two, under half full with the most strings a table holds.
constexpr int kLookupBits = 13;
constexpr int kLookupSize = 1 << kLookupBits;

constexpr uint32_t Key(int prefix, uint8_t value) {
    return static_cast<uint32_t>(prefix) << 8 | value;
}

inline int LookupSlot(uint32_t key) {
    return static_cast<int>((key * 0x9E3779B1u) >> (32 - kLookupBits));
}
}  // namespace

// The lookup table holds a word a string, its key above its code (`code | key << 12`; 0 is an
// empty slot, as no string has code 0), so that a probe reads one word and the table, 32 KB,
// stays in the first-level cache. `filed` is a bit for each of the 5003 slots, the first 64
// repeated after the last, so that the 64 slots from any one on are two words.
struct CLzwEncoder::Tables {
    uint32_t lookup[kLookupSize];
    uint64_t filed[(kFileSlots + 64) / 64 + 1];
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
    std::memset(m_pTables->lookup, 0, sizeof m_pTables->lookup);
    std::memset(m_pTables->filed, 0, sizeof m_pTables->filed);
}

namespace {

// The first free slot of the probes from the eighth on from h, or -1 when one round of probes
// finds none. Out of line: most strings find a slot in the first eight.
[[gnu::noinline]] int LaterFreeSlot(const uint64_t* filed, int h) {
    // Probe j lies j * j slots on from h; quadratic probing reaches only half of the slots,
    // and one round of them is all that is tried.
    int pos = h + 49;
    if (pos >= kFileSlots) {
        pos -= kFileSlots;
    }
    int step = 15;
    for (int j = 8; j < kFileSlots; ++j) {
        pos += step;
        if (pos >= kFileSlots) {
            pos -= kFileSlots;
        }
        step += 2;
        if (step >= kFileSlots) {
            step -= kFileSlots;
        }
        if ((filed[pos >> 6] >> (pos & 63) & 1) == 0) {
            return pos;
        }
    }
    return -1;
}

// The first free slot of the probes from h, or -1 when one round of probes finds none.
[[gnu::always_inline]] inline int FreeSlot(const uint64_t* filed, int h) {
    const int word = h >> 6;
    const int bit = h & 63;
    // Bits h to h + 63: the words past the last slot repeat the first slots.
    const uint64_t window =
        bit == 0 ? filed[word] : (filed[word] >> bit | filed[word + 1] << (64 - bit));
    const uint64_t free = ~window & kFirstProbes;
    if (free != 0) [[likely]] {
        const int slot = h + std::countr_zero(free);
        return slot >= kFileSlots ? slot - kFileSlots : slot;
    }
    return LaterFreeSlot(filed, h);
}
}  // namespace

[[gnu::always_inline]] inline bool CLzwEncoder::File(int prefix, uint8_t value) {
    uint64_t* const filed = m_pTables->filed;
    int h = (value << 5) ^ prefix;  // below 8192, less than twice the slots
    if (h >= kFileSlots) {
        h -= kFileSlots;
    }
    const int slot = FreeSlot(filed, h);
    if (slot < 0) {
        return false;
    }
    filed[slot >> 6] |= uint64_t{1} << (slot & 63);
    if (slot < 64) {
        const int copy = slot + kFileSlots;
        filed[copy >> 6] |= uint64_t{1} << (copy & 63);
    }
    return true;
}

namespace {
inline void PutLE32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
}  // namespace

// Out of line: it runs once a sub-block, and keeps the code path of the pixel loop short.
[[gnu::noinline]] void CLzwEncoder::Flush(Coder& c) {
    PutLE32(m_buffer + c.bytes, static_cast<uint32_t>(c.bits));
    const int bitPos = c.bytes * 8 + c.bitCount;
    const int n = bitPos / 8;
    m_pOut->push_back(static_cast<uint8_t>(n));
    m_pOut->insert(m_pOut->end(), m_buffer, m_buffer + n);
    c.bitCount = bitPos & 7;
    c.bits = c.bitCount == 0 ? 0 : m_buffer[n];
    c.bytes = 0;
}

// Inline, as NewString: both run for every code, from the pixel loop.
[[gnu::always_inline]] inline void CLzwEncoder::Output(Coder& c, int code) {
    if (c.bytes * 8 + c.bitCount >= kFlushBytes * 8) [[unlikely]] {
        Flush(c);
    }
    c.bits |= static_cast<uint64_t>(code) << c.bitCount;
    c.bitCount += c.codeSize;
    if (c.bitCount >= 32) {
        PutLE32(m_buffer + c.bytes, static_cast<uint32_t>(c.bits));
        c.bytes += 4;
        c.bits >>= 32;
        c.bitCount -= 32;
    }
}

[[gnu::always_inline]] inline void CLzwEncoder::NewString(Coder& c, int slot, int prefix,
                                                          uint8_t value) {
    Output(c, prefix);
    const int before = c.nextCode;
    if (c.nextCode <= kMaxCode) {
        if (File(prefix, value)) {
            m_pTables->lookup[slot] = Key(prefix, value) << 12 | static_cast<uint32_t>(c.nextCode);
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
    const uint32_t* const lookup = m_pTables->lookup;
    Coder c = m_coder;
    int prefix = m_nPrefix;
    for (; i < count; ++i) {
        const uint8_t value = values[i];
        const uint32_t key = Key(prefix, value);
        int h = LookupSlot(key);
        for (;;) {
            const uint32_t entry = lookup[h];
            if (entry >> 12 == key && entry != 0) {
                prefix = static_cast<int>(entry & 0xFFF);
                break;
            }
            if (entry == 0) {
                NewString(c, h, prefix, value);
                prefix = value;
                break;
            }
            h = (h + 1) & (kLookupSize - 1);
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
    // The last bits as whole bytes, the unused ones zero.
    const int n = (c.bytes * 8 + c.bitCount + 7) / 8;
    PutLE32(m_buffer + c.bytes, static_cast<uint32_t>(c.bits));
    m_pOut->push_back(static_cast<uint8_t>(n));
    m_pOut->insert(m_pOut->end(), m_buffer, m_buffer + n);
    c.bits = 0;
    c.bitCount = 0;
    c.bytes = 0;
    m_coder = c;
    m_pOut = nullptr;
}
