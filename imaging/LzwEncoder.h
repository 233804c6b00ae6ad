#pragma once
// The variable-length LZW coder of GIF image data: pixel values in, the data sub-blocks out
// (count byte, bytes; without the 0x00 terminator). Strings are found through a hashed
// open-addressing table, so coding costs a few probes per pixel and never a search.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CLzwEncoder {
public:
    CLzwEncoder();
    ~CLzwEncoder();
    CLzwEncoder(const CLzwEncoder&) = delete;
    CLzwEncoder& operator=(const CLzwEncoder&) = delete;

    // False when the string table could not be allocated; nothing else may be called then.
    bool Allocate();

    // Starts a stream of values below 2^minCodeSize (2 to 8) whose sub-blocks are appended to
    // `out`, which must outlive the stream. Writes no minimum-code-size byte.
    void Begin(int minCodeSize, std::vector<uint8_t>& out);
    // The next pixel values, in picture order. Values must be below 2^minCodeSize.
    void Add(const uint8_t* values, std::size_t count);
    // Ends the stream: the pending string, the end code and the last, partly filled sub-block.
    // A stream without values holds just the clear and end codes.
    void Finish();

    static constexpr int kHashSize = 5003;
    static constexpr int kMaxCode = 4095;

private:
    struct Tables;
    // What changes with each code. The pixel loop works on a copy of its own, so that its byte
    // stores into the buffer cannot make the compiler read these back from the object.
    struct Coder {
        int bitPos = 0;
        int codeSize = 0;
        int limit = 0;
        int nextCode = 0;
    };

    void Reset(Coder& c) const;
    void Output(Coder& c, int code);
    // The string `prefix` followed by `value` is not in the table: emits `prefix` and gives the
    // longer string the next code, in hash slot `slot` (-1: the probe found none).
    void NewString(Coder& c, int slot, int prefix, uint8_t value);

    std::unique_ptr<Tables> m_pTables;
    std::vector<uint8_t>* m_pOut = nullptr;
    // Packed codes not yet written: at most 252 complete bytes, one partial byte, and room for
    // the word that the last code is written with.
    uint8_t m_buffer[256] = {};
    Coder m_coder;
    int m_nMinCodeSize = 0;
    int m_nClearCode = 0;
    int m_nEndCode = 0;
    // The code of the string read so far; -1 before the first value.
    int m_nPrefix = -1;
};
