/*
 * Turns a bit stream of variable-width codes back into runs of values, handing the sink one run
 * per code. Each table entry is a previous code plus one value, so a string is recovered by
 * walking prefixes back to a single value. Table, code width and previous code live for one call,
 * and a clear code restarts all but the memory.
 */
#include "imaging/LzwDecoder.h"

#include <memory>
#include <new>

namespace {
constexpr int kTableSize = 4096;
constexpr int kMaxCodeSize = 12;

struct Tables {
    uint16_t prefix[kTableSize];
    uint8_t suffix[kTableSize];
    // Every prefix is a smaller code, so no string is longer than the table plus the one
    // value that a not-yet-defined code adds.
    uint8_t stack[kTableSize + 1];
};
}  // namespace

int CLzwDecoder::Decode(int minCodeSize, ISource& source, ISink& sink) {
    if (minCodeSize < 2 || minCodeSize > 8) {
        return kDamaged;
    }
    // Left uninitialised: codes above nextCode are rejected, so the walk reads entries already
    // written since the last clear.
    std::unique_ptr<Tables> t(new (std::nothrow) Tables);
    if (!t) {
        return kNoMemory;
    }
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int codeSize = minCodeSize + 1;
    int limit = 1 << codeSize;
    int nextCode = clearCode + 2;
    int prevCode = -1;
    uint8_t prevFirst = 0;

    uint32_t bits = 0;
    int bitCount = 0;
    for (;;) {
        // Codes are packed low bits first; at most 11 bits wait here, so a new byte fits easily.
        while (bitCount < codeSize) {
            const int byte = source.NextByte();
            if (byte < 0) {
                return kDamaged;
            }
            bits |= static_cast<uint32_t>(byte) << bitCount;
            bitCount += 8;
        }
        const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;

        if (code == endCode) {
            return kOk;
        }
        if (code == clearCode) {
            codeSize = minCodeSize + 1;
            limit = 1 << codeSize;
            nextCode = clearCode + 2;
            prevCode = -1;
            continue;
        }
        if (code > nextCode) {
            return kDamaged;
        }

        int top = kTableSize + 1;
        int c = code;
        // With minCodeSize 2, codes 4, 1, 6 meet this at 6: the output is 1, then 1 1.
        if (code == nextCode) {
            // The string being defined right now: the previous one plus its own first value.
            if (prevCode < 0) {
                return kDamaged;
            }
            t->stack[--top] = prevFirst;
            c = prevCode;
        }
        // The walk yields the last value first, hence filling the stack downwards.
        while (c >= clearCode) {
            if (top == 1) {
                return kDamaged;
            }
            t->stack[--top] = t->suffix[c];
            c = t->prefix[c];
        }
        const uint8_t first = static_cast<uint8_t>(c);
        t->stack[--top] = first;
        sink.Put(t->stack + top, static_cast<std::size_t>(kTableSize + 1 - top));

        // The first code after a clear has no predecessor and adds nothing; a full table stays in
        // use at 12 bits.
        if (prevCode >= 0 && nextCode < kTableSize) {
            t->prefix[nextCode] = static_cast<uint16_t>(prevCode);
            t->suffix[nextCode] = first;
            ++nextCode;
            if (nextCode == limit && codeSize < kMaxCodeSize) {
                ++codeSize;
                limit <<= 1;
            }
        }
        prevCode = code;
        prevFirst = first;
    }
}
