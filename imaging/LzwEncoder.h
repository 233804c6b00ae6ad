#pragma once
// The variable-length LZW coder of GIF image data: pixel values in, the data sub-blocks out
// (count byte, bytes; without the 0x00 terminator). Strings are found through a sparse hashed
// table, so coding costs about one probe per pixel and never a search.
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

    static constexpr int kMaxCode = 4095;

private:
    struct Tables;
    // What changes with each code. The pixel loop works on a copy of its own, so that its byte
    // stores into the buffer cannot make the compiler read these back from the object.
    struct Coder {
        // Bits not yet stored in the buffer (fewer than 32), lowest first, and how many.
        uint64_t bits = 0;
        int bitCount = 0;
        // Complete bytes in the buffer.
        int bytes = 0;
        int codeSize = 0;
        int limit = 0;
        int nextCode = 0;
    };

    void Reset(Coder& c) const;
    void Output(Coder& c, int code);
    // Writes the sub-block of the complete bytes, keeping a partial byte.
    void Flush(Coder& c);
    // The string `prefix` followed by `value` is not in the table: emits `prefix` and gives the
    // longer string the next code, found later through slot `slot` of the lookup table.
    void NewString(Coder& c, int slot, int prefix, uint8_t value);
    // Whether the string table this coder's streams were defined with has room for a new
    // string `prefix` + `value`, taking that room.
    bool File(int prefix, uint8_t value);

    std::unique_ptr<Tables> m_pTables;
    std::vector<uint8_t>* m_pOut = nullptr;
    // Packed codes not yet written: at most 252 complete bytes, and room for the bits that are
    // stored with them as one word when the sub-block is written.
    uint8_t m_buffer[264] = {};
    Coder m_coder;
    int m_nMinCodeSize = 0;
    int m_nClearCode = 0;
    int m_nEndCode = 0;
    // The code of the string read so far; -1 before the first value.
    int m_nPrefix = -1;
};
