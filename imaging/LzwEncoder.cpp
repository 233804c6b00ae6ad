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
// The lookup table: probes start at one of a power of two of slots, under a quarter full with the
// most strings a table holds (at half full, pictures of noise find both first slots taken by
// other strings often enough to cost a third more), and run on into one slot more before they
// wrap, so that the first two probes are always two neighbouring words. One slot past them takes
// the stores of pixels that add no string.
constexpr int kLookupBits = 14;
constexpr int kHomeSlots = 1 << kLookupBits;
constexpr int kProbeSlots = kHomeSlots + 1;
constexpr int kSpareSlot = kProbeSlots;

// Strings are looked up by a handle of their code, not the code itself: a handle is the code
// less the clear code times an odd number, modulo 4096, which spreads the codes given one after
// the other over the table, and makes the slot of a string one XOR away from its prefix's
// handle. No prefix is the clear code, so no handle of a prefix is 0 and no key either.
constexpr uint32_t kHandleFactor = 2531;
constexpr uint32_t InverseModulo4096(uint32_t odd) {
    uint32_t x = odd;  // Newton's steps: each doubles the number of correct low bits
    for (int i = 0; i < 4; ++i) {
        x *= 2 - odd * x;
    }
    return x & 0xFFF;
}
constexpr uint32_t kCodeFactor = InverseModulo4096(kHandleFactor);
static_assert((kHandleFactor * kCodeFactor & 0xFFF) == 1);

inline int Handle(int code, int clearCode) {
    return static_cast<int>(static_cast<uint32_t>(code - clearCode) * kHandleFactor & 0xFFF);
}
inline int CodeOf(int handle, int clearCode) {
    return static_cast<int>((static_cast<uint32_t>(handle) * kCodeFactor + clearCode) & 0xFFF);
}

// What a value adds to its prefix's handle for the first slot of a string: kLookupBits each.
struct ValueSpread {
    uint16_t slot[256];
};
constexpr ValueSpread MakeValueSpread() {
    ValueSpread t{};
    for (uint32_t v = 0; v < 256; ++v) {
        t.slot[v] = static_cast<uint16_t>((v * 0x9E3779B1u) >> (32 - kLookupBits));
    }
    return t;
}
constexpr ValueSpread kValueSpread = MakeValueSpread();

inline uint32_t HomeSlot(uint32_t prefixHandle, uint8_t value) {
    return prefixHandle ^ kValueSpread.slot[value];
}

// A string as its prefix's handle and its last value: 20 bits, never 0.
constexpr uint32_t Key(uint32_t prefixHandle, uint8_t value) {
    return static_cast<uint32_t>(value) << 12 | prefixHandle;
}
constexpr uint32_t kKeyMask = 0xFFFFF;

// `ifEqual` when x equals y, else `otherwise`, by a conditional move where the processor has
// one: the compiler would branch, and which it is is as good as random.
inline uint32_t SelectIfEqual(uint32_t x, uint32_t y, uint32_t ifEqual, uint32_t otherwise) {
#if defined(__x86_64__) || defined(__i386__)
    asm("cmpl %[y], %[x]\n\tcmovel %[ifEqual], %[result]"
        : [result] "+r"(otherwise)
        : [x] "r"(x), [y] "r"(y), [ifEqual] "r"(ifEqual)
        : "cc");
    return otherwise;
#else
    return x == y ? ifEqual : otherwise;
#endif
}

inline void PutLE64(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        for (int i = 0; i < 8; ++i) {
            p[i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
}
}  // namespace

// The lookup table holds a word a string, its handle above its key; 0 is an empty slot. `keys`
// holds the key of each code of the current table, one more for the string that finds it full.
// `taken` is a bit for each of the 5003 slots, the first 64 repeated after the last, so that the 64
// slots from any one on are two words.
struct CLzwEncoder::Tables {
    uint32_t lookup[kSpareSlot + 1];
    uint32_t keys[kMaxCode + 2];
    uint16_t valueHandles[256];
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
    explicit CSlotCheck(int clearCode) : m_nClearCode(clearCode), m_thread([this] { Run(); }) {}
    ~CSlotCheck() {
        if (m_thread.joinable()) {
            AllFound();
        }
    }
    CSlotCheck(const CSlotCheck&) = delete;
    CSlotCheck& operator=(const CSlotCheck&) = delete;

    void Check(std::vector<uint32_t> keys) {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_tables.push_back(std::move(keys));
            wake = m_tables.size() == kBatch;
        }
        if (wake) {
            m_wake.notify_one();
        }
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
    // Tables are taken a few at a time: waking the thread for each would cost the coder more
    // than the check saves it.
    static constexpr std::size_t kBatch = 4;

    void Run() {
        uint64_t taken[sizeof(Tables::taken) / sizeof(uint64_t)];
        for (;;) {
            std::deque<std::vector<uint32_t>> tables;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_bDone || m_tables.size() >= kBatch; });
                if (m_tables.empty()) {
                    return;
                }
                tables.swap(m_tables);
            }
            for (const std::vector<uint32_t>& keys : tables) {
                std::memset(taken, 0, sizeof taken);
                for (std::size_t i = 0; i < keys.size() && !m_bMissed; ++i) {
                    const int prefix = CodeOf(static_cast<int>(keys[i] & 0xFFF), m_nClearCode);
                    m_bMissed = !TakeSlot(taken, prefix, static_cast<uint8_t>(keys[i] >> 12));
                }
            }
        }
    }

    const int m_nClearCode;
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
    try {
        m_pCheck = std::make_unique<CSlotCheck>(1 << minCodeSize);
    } catch (const std::system_error&) {
        // No thread: each string's entry is decided as it is made.
    }
    Start(minCodeSize);
}

void CLzwEncoder::Start(int minCodeSize) {
    m_nMinCodeSize = minCodeSize;
    m_nClearCode = 1 << minCodeSize;
    m_nEndCode = m_nClearCode + 1;
    for (int v = 0; v < 256; ++v) {
        m_pTables->valueHandles[v] = static_cast<uint16_t>(Handle(v, m_nClearCode));
    }
    Coder c;
    c.nextCode = m_nClearCode + 2;
    Reset(c);
    Output(c, m_nClearCode);
    m_coder = c;
    m_nPrefix = -1;
}

void CLzwEncoder::CheckTable(int nextCode) {
    const int first = m_nClearCode + 2;
    // A string that found the table full was given no code.
    const int end = nextCode <= kMaxCode + 1 ? nextCode : kMaxCode + 1;
    if (m_pCheck && end > first) {
        m_pCheck->Check(std::vector<uint32_t>(m_pTables->keys + first, m_pTables->keys + end));
    }
}

void CLzwEncoder::Reset(Coder& c) {
    CheckTable(c.nextCode);
    c.codeSize = m_nMinCodeSize + 1;
    c.nextCode = m_nClearCode + 2;
    c.limit = 1 << c.codeSize;
    std::memset(m_pTables->lookup, 0, sizeof m_pTables->lookup);
    std::memset(m_pTables->taken, 0, sizeof m_pTables->taken);
}

namespace {
inline void PutLE32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
}  // namespace

// Out of line: it runs once a sub-block.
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

// The codes around the pixel loop's: the first clear code, a clear code and the end.
void CLzwEncoder::Output(Coder& c, int code) {
    if (c.bytes * 8 + c.bitCount >= kFlushBytes * 8) {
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

// Out of line: it runs a few times a table, when the code just given fills the code size.
[[gnu::noinline]] void CLzwEncoder::Widen(Coder& c) {
    if (c.codeSize < kMaxCodeSize) {
        ++c.codeSize;
        c.limit <<= 1;
    } else {
        Output(c, m_nClearCode);
        Reset(c);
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

// Each pixel either extends the current string or ends it with a new one. Which it does is as
// good as random, so the loop does not branch on it: both outcomes are worked out and the one
// that holds is taken by selection. A pixel that ends a string emits the prefix's code and adds
// the new string; one that extends it adds nothing and its stores go where nothing reads them.
// Only what is rare branches: a string both first slots hold others than, a widened code, a full
// sub-block.
template <bool kChecked>
void CLzwEncoder::Code(const uint8_t* values, std::size_t count) {
    const int clear = m_nClearCode;
    std::size_t i = 0;
    if (m_nPrefix < 0 && count > 0) {
        m_nPrefix = Handle(values[i++], clear);
    }
    // The tables, the coder and the current string in locals: this loop runs once per pixel.
    Tables& t = *m_pTables;
    uint64_t bits = m_coder.bits;
    int bitCount = m_coder.bitCount;
    int bytes = m_coder.bytes;
    int codeSize = m_coder.codeSize;
    int limit = m_coder.limit;
    int nextCode = m_coder.nextCode;
    // The next code's handle, where an entry holds it.
    uint32_t nextHandle = static_cast<uint32_t>(Handle(nextCode, clear)) << 20;
    uint32_t prefix = static_cast<uint32_t>(m_nPrefix);
    for (; i < count; ++i) {
        const uint8_t value = values[i];
        const uint32_t key = Key(prefix, value);
        const uint32_t h = HomeSlot(prefix, value);
        const uint32_t first = t.lookup[h];
        const uint32_t second = t.lookup[h + 1];
        // The string's handle if the table has it, else the value's, which starts the next one.
        const uint32_t single = t.valueHandles[value];
        uint32_t next = SelectIfEqual(first & kKeyMask, key, first >> 20, single);
        next = SelectIfEqual(second & kKeyMask, key, second >> 20, next);
        // All ones when the pixel ends the string (no string has the handle of a single value),
        // else 0.
        uint32_t ends = 0u - (next == single);
        // Where the new string would go, and what that slot holds: something only when both
        // first slots hold other strings, which is rare and continues the search.
        const uint32_t past = first != 0;
        uint32_t slot = h + past;
        if ((second & (0u - past) & ends) != 0) [[unlikely]] {
            for (uint32_t j = h + 2;; ++j) {
                if (j == kProbeSlots) {
                    j = 0;
                }
                const uint32_t probe = t.lookup[j];
                if ((probe & kKeyMask) == key) {
                    ends = 0;
                    next = probe >> 20;
                    break;
                }
                if (probe == 0) {
                    slot = j;
                    break;
                }
            }
        }
        const uint32_t found = ~ends;
        const uint32_t code = static_cast<uint32_t>(CodeOf(static_cast<int>(prefix), clear));
        bits |= static_cast<uint64_t>(code & ends) << bitCount;
        bitCount += codeSize & static_cast<int>(ends);
        PutLE64(m_buffer + bytes, bits);
        const int whole = bitCount >> 3;
        bytes += whole;
        bits >>= 8 * whole;
        bitCount &= 7;
        if constexpr (kChecked) {
            if (ends != 0 && !TakeSlot(t.taken, static_cast<int>(code), value)) {
                slot = kSpareSlot;
            }
        }
        t.keys[nextCode] = key;
        t.lookup[(slot & ends) | (kSpareSlot & found)] = nextHandle | key;
        // Counted even without a slot: the decoder numbers every string.
        nextCode -= static_cast<int>(ends);
        nextHandle += (kHandleFactor << 20) & ends;
        prefix = next;
        if (nextCode > limit || bytes >= kFlushBytes) [[unlikely]] {
            m_coder = {bits, bitCount, bytes, codeSize, limit, nextCode};
            if (nextCode > limit) {
                Widen(m_coder);
            }
            if (m_coder.bytes * 8 + m_coder.bitCount >= kFlushBytes * 8) {
                Flush(m_coder);
            }
            bits = m_coder.bits;
            bitCount = m_coder.bitCount;
            bytes = m_coder.bytes;
            codeSize = m_coder.codeSize;
            limit = m_coder.limit;
            nextCode = m_coder.nextCode;
            nextHandle = static_cast<uint32_t>(Handle(nextCode, clear)) << 20;
        }
    }
    m_coder = {bits, bitCount, bytes, codeSize, limit, nextCode};
    m_nPrefix = static_cast<int>(prefix);
}

void CLzwEncoder::Finish() {
    End();
    if (m_pCheck) {
        CheckTable(m_coder.nextCode);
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
        Output(c, CodeOf(m_nPrefix, m_nClearCode));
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
