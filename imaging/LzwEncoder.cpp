#include "imaging/LzwEncoder.h"

#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {
constexpr int kMaxCodeSize = 12;
// A sub-block is written once this many complete bytes wait, so none exceeds 255 bytes.
constexpr int kFlushBytes = 251;

// Which strings get a table entry, and so are ever found again, is decided as by a table of
// 5003 slots probed quadratically from (value * 32 XOR prefix): a string for which one round of
// probes finds no free slot keeps its code but is never matched. The streams this coder has
// always written depend on it, so the slots taken are kept, a bit each; the strings themselves
// are looked up elsewhere.
constexpr int kSlots = 5003;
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
// stays in the first-level cache. `taken` is a bit for each of the 5003 slots, the first 64
// repeated after the last, so that the 64 slots from any one on are two words.
struct CLzwEncoder::Tables {
    uint32_t lookup[kLookupSize];
    uint64_t taken[(kSlots + 64) / 64 + 1];
};

namespace {

// The first free slot of the probes from the eighth on from h, or -1 when one round of probes
// finds none. Out of line: most strings find a slot in the first eight.
[[gnu::noinline]] int LaterFreeSlot(const uint64_t* taken, int h) {
    // Probe j lies j * j slots on from h; quadratic probing reaches only half of the slots,
    // and one round of them is all that is tried.
    int pos = h + 49;
    if (pos >= kSlots) {
        pos -= kSlots;
    }
    int step = 15;
    for (int j = 8; j < kSlots; ++j) {
        pos += step;
        if (pos >= kSlots) {
            pos -= kSlots;
        }
        step += 2;
        if (step >= kSlots) {
            step -= kSlots;
        }
        if ((taken[pos >> 6] >> (pos & 63) & 1) == 0) {
            return pos;
        }
    }
    return -1;
}

// The first free slot of the probes from h, or -1 when one round of probes finds none.
[[gnu::always_inline]] inline int FreeSlot(const uint64_t* taken, int h) {
    const int word = h >> 6;
    const int bit = h & 63;
    // Bits h to h + 63: the words past the last slot repeat the first slots.
    const uint64_t window =
        bit == 0 ? taken[word] : (taken[word] >> bit | taken[word + 1] << (64 - bit));
    const uint64_t free = ~window & kFirstProbes;
    if (free != 0) [[likely]] {
        const int slot = h + std::countr_zero(free);
        return slot >= kSlots ? slot - kSlots : slot;
    }
    return LaterFreeSlot(taken, h);
}
}  // namespace

namespace {
// Whether the table the streams are defined by, whose taken slots are `taken`, has room for a
// new string `prefix` + `value`; taking that room.
[[gnu::always_inline]] inline bool TakeSlot(uint64_t* taken, int prefix, uint8_t value) {
    int h = (value << 5) ^ prefix;  // below 8192, less than twice the slots
    if (h >= kSlots) {
        h -= kSlots;
    }
    const int slot = FreeSlot(taken, h);
    if (slot < 0) {
        return false;
    }
    taken[slot >> 6] |= uint64_t{1} << (slot & 63);
    if (slot < 64) {
        const int copy = slot + kSlots;
        taken[copy >> 6] |= uint64_t{1} << (copy & 63);
    }
    return true;
}
}  // namespace

// Replays each full table's strings, in the order of their codes, into a table of slots of its
// own, and notes whether any found no room: only then does a stream differ from the one coded
// with every string in the table.
class CLzwEncoder::CSlotCheck {
public:
    CSlotCheck() : m_thread([this] { Run(); }) {}
    ~CSlotCheck() {
        if (m_thread.joinable()) {
            AllFound();
        }
    }
    CSlotCheck(const CSlotCheck&) = delete;
    CSlotCheck& operator=(const CSlotCheck&) = delete;

    void Check(std::vector<uint32_t> keys) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_tables.push_back(std::move(keys));
        }
        m_wake.notify_one();
    }

    // Once every table was given: true when each string found room.
    bool AllFound() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_wake.notify_one();
        m_thread.join();
        return !m_bMissed;
    }

private:
    void Run() {
        uint64_t taken[sizeof(Tables::taken) / sizeof(uint64_t)];
        for (;;) {
            std::vector<uint32_t> keys;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_bDone || !m_tables.empty(); });
                if (m_tables.empty()) {
                    return;
                }
                keys = std::move(m_tables.front());
                m_tables.pop_front();
            }
            std::memset(taken, 0, sizeof taken);
            for (std::size_t i = 0; i < keys.size() && !m_bMissed; ++i) {
                m_bMissed =
                    !TakeSlot(taken, static_cast<int>(keys[i] >> 8), static_cast<uint8_t>(keys[i]));
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<uint32_t>> m_tables;
    bool m_bDone = false;
    // Written by the thread only, read after it ended.
    bool m_bMissed = false;
    std::thread m_thread;
};

CLzwEncoder::CLzwEncoder() = default;
CLzwEncoder::~CLzwEncoder() = default;

bool CLzwEncoder::Allocate() {
    m_pTables.reset(new (std::nothrow) Tables);
    return m_pTables != nullptr;
}

void CLzwEncoder::Begin(int minCodeSize, std::vector<uint8_t>& out) {
    m_pCheck.reset();
    m_pOut = &out;
    m_nOutStart = out.size();
    m_added.clear();
    m_keys.clear();
    try {
        m_pCheck = std::make_unique<CSlotCheck>();
    } catch (const std::system_error&) {
        // No thread: each string's entry is decided as it is made.
    }
    Start(minCodeSize);
}

void CLzwEncoder::Start(int minCodeSize) {
    m_nMinCodeSize = minCodeSize;
    m_nClearCode = 1 << minCodeSize;
    m_nEndCode = m_nClearCode + 1;
    Coder c;
    Reset(c);
    Output(c, m_nClearCode);
    m_coder = c;
    m_nPrefix = -1;
}

void CLzwEncoder::Reset(Coder& c) {
    c.codeSize = m_nMinCodeSize + 1;
    c.nextCode = m_nClearCode + 2;
    c.limit = 1 << c.codeSize;
    std::memset(m_pTables->lookup, 0, sizeof m_pTables->lookup);
    std::memset(m_pTables->taken, 0, sizeof m_pTables->taken);
    if (m_pCheck) {
        if (!m_keys.empty()) {
            m_pCheck->Check(std::move(m_keys));
        }
        m_keys.clear();
        m_keys.reserve(kMaxCode + 1);
    }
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

template <bool kChecked>
[[gnu::always_inline]] inline void CLzwEncoder::NewString(Coder& c, int slot, int prefix,
                                                          uint8_t value) {
    Output(c, prefix);
    const int before = c.nextCode;
    if (c.nextCode <= kMaxCode) {
        const uint32_t key = Key(prefix, value);
        if (!kChecked) {
            m_keys.push_back(key);
        }
        if (!kChecked || TakeSlot(m_pTables->taken, prefix, value)) {
            m_pTables->lookup[slot] = key << 12 | static_cast<uint32_t>(c.nextCode);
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
    if (m_pCheck) {
        m_added.emplace_back(values, count);
        Code<false>(values, count);
    } else {
        Code<true>(values, count);
    }
}

template <bool kChecked>
void CLzwEncoder::Code(const uint8_t* values, std::size_t count) {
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
                NewString<kChecked>(c, h, prefix, value);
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
    End();
    if (m_pCheck) {
        m_pCheck->Check(std::move(m_keys));
        m_keys.clear();
        const bool allFound = m_pCheck->AllFound();
        m_pCheck.reset();
        if (!allFound) {
            m_pOut->resize(m_nOutStart);
            Start(m_nMinCodeSize);
            for (const auto& [values, count] : m_added) {
                Code<true>(values, count);
            }
            End();
        }
        m_added.clear();
    }
    m_pOut = nullptr;
}

void CLzwEncoder::End() {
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
}
