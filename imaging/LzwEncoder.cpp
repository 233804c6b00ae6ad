#include "imaging/LzwEncoder.h"

#include <cstring>
#include <new>

namespace {
constexpr int kMaxCodeSize = 12;
// A sub-block is written once this many complete bytes wait, so none exceeds 255 bytes.
constexpr int kFlushBytes = 251;
}  // namespace

// One block for the whole string table: the prefix code, the assigned code (0: empty slot) and
// the last value of each hashed string.
struct CLzwEncoder::Tables {
    int32_t prefix[kHashSize];
    int32_t code[kHashSize];
    uint8_t suffix[kHashSize];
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
    m_nBitPos = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
    Reset();
    Output(m_nClearCode);
    m_nPrefix = -1;
}

void CLzwEncoder::Reset() {
    m_nCodeSize = m_nMinCodeSize + 1;
    m_nNextCode = m_nClearCode + 2;
    m_nLimit = 1 << m_nCodeSize;
    std::memset(m_pTables->code, 0, sizeof m_pTables->code);
}

void CLzwEncoder::Output(int code) {
    if (m_nBitPos >= kFlushBytes * 8) {
        const int n = m_nBitPos / 8;
        m_pOut->push_back(static_cast<uint8_t>(n));
        m_pOut->insert(m_pOut->end(), m_buffer, m_buffer + n);
        m_buffer[0] = m_buffer[n];
        std::memset(m_buffer + 1, 0, n);
        m_nBitPos -= n * 8;
    }
    const uint32_t bits = static_cast<uint32_t>(code) << (m_nBitPos & 7);
    uint8_t* p = m_buffer + (m_nBitPos >> 3);
    p[0] |= static_cast<uint8_t>(bits);
    p[1] |= static_cast<uint8_t>(bits >> 8);
    p[2] |= static_cast<uint8_t>(bits >> 16);
    m_nBitPos += m_nCodeSize;
}

// The current string followed by `value` is not in the table: emit the string and give the
// longer one the next code; `slot` is its free hash slot, or -1 when the probe found none.
void CLzwEncoder::NewString(int slot, uint8_t value) {
    Output(m_nPrefix);
    const int before = m_nNextCode;
    if (m_nNextCode <= kMaxCode) {
        if (slot >= 0) {
            m_pTables->prefix[slot] = m_nPrefix;
            m_pTables->suffix[slot] = value;
            m_pTables->code[slot] = m_nNextCode;
        }
        // Counted even without a slot: the decoder numbers every string.
        ++m_nNextCode;
    }
    if (before == m_nLimit) {
        if (m_nCodeSize < kMaxCodeSize) {
            ++m_nCodeSize;
            m_nLimit <<= 1;
        } else {
            Output(m_nClearCode);
            Reset();
        }
    }
    m_nPrefix = value;
}

void CLzwEncoder::Add(const uint8_t* values, std::size_t count) {
    std::size_t i = 0;
    if (m_nPrefix < 0 && count > 0) {
        m_nPrefix = values[i++];
    }
    // The tables and the current string in locals: this loop runs once per pixel.
    const int32_t* const prefixes = m_pTables->prefix;
    const int32_t* const codes = m_pTables->code;
    const uint8_t* const suffixes = m_pTables->suffix;
    int prefix = m_nPrefix;
    for (; i < count; ++i) {
        const uint8_t value = values[i];
        // value * 32 XOR prefix is below 8192, less than twice the table size.
        int h = (value << 5) ^ prefix;
        if (h >= kHashSize) {
            h -= kHashSize;
        }
        int step = 1;
        int probes = 0;
        for (;;) {
            const int code = codes[h];
            if (code == 0) {
                m_nPrefix = prefix;
                NewString(h, value);
                prefix = value;
                break;
            }
            if (prefixes[h] == prefix && suffixes[h] == value) {
                prefix = code;
                break;
            }
            // Quadratic probing reaches only half of the slots: give up after one round.
            if (++probes == kHashSize) {
                m_nPrefix = prefix;
                NewString(-1, value);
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
    m_nPrefix = prefix;
}

void CLzwEncoder::Finish() {
    if (m_nPrefix >= 0) {
        Output(m_nPrefix);
        // The decoder adds a string for the code just read and widens its codes when that
        // fills the current size; the end code must be read at the width it then expects.
        if (m_nNextCode == m_nLimit && m_nCodeSize < kMaxCodeSize) {
            ++m_nCodeSize;
        }
    }
    Output(m_nEndCode);
    const int n = (m_nBitPos + 7) / 8;
    m_pOut->push_back(static_cast<uint8_t>(n));
    m_pOut->insert(m_pOut->end(), m_buffer, m_buffer + n);
    m_nBitPos = 0;
    m_pOut = nullptr;
}
