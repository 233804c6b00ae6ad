#pragma once
// The variable-length LZW coder of GIF image data: pixel values in, the data sub-blocks out
// (count byte, bytes; without the 0x00 terminator). Strings are found through a sparse hashed
// table, so coding costs about one probe per pixel and never a search. Whether each new string
// gets a table entry at all (see TakeSlot) is checked on a thread of its own while the coding
// goes on: in the rare stream where one does not, it is coded again as that requires.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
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
    // The next pixel values, in picture order. Values must be below 2^minCodeSize and stay in
    // place until Finish, which may code them again.
    void Add(const uint8_t* values, std::size_t count);
    // Ends the stream: the pending string, the end code and the last, partly filled sub-block.
    // A stream without values holds just the clear and end codes.
    void Finish();

    static constexpr int kMaxCode = 4095;

private:
    struct Tables;
    class CSlotCheck;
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

    void Reset(Coder& c);
    // Hands the keys of the current table's strings, up to the code before `nextCode`, to the
    // check, if it runs.
    void CheckTable(int nextCode);
    // Codes values; unless kChecked, every new string is taken to get a table entry, and the
    // check decides later.
    template <bool kChecked>
    void Code(const uint8_t* values, std::size_t count);
    // Begin without the check running: every string's entry is decided as it is made.
    void Start(int minCodeSize);
    // The pending string, the end code and the last sub-block.
    void End();
    void Output(Coder& c, int code);
    // Writes the sub-block of the complete bytes, keeping a partial byte.
    void Flush(Coder& c);
    // The code just given filled the code size: one bit more, or a clear code and a new table.
    void Widen(Coder& c);

    std::unique_ptr<Tables> m_pTables;
    std::vector<uint8_t>* m_pOut = nullptr;
    // Packed codes not yet written: at most 252 complete bytes, and room for the bits that are
    // stored with them as one word when the sub-block is written.
    uint8_t m_buffer[264] = {};
    Coder m_coder;
    int m_nMinCodeSize = 0;
    int m_nClearCode = 0;
    int m_nEndCode = 0;
    // The handle of the string read so far (see LzwEncoder.cpp); -1 before the first value.
    int m_nPrefix = -1;
    // While the check runs: all values given, to code again if the check fails.
    std::unique_ptr<CSlotCheck> m_pCheck;
    std::vector<std::pair<const uint8_t*, std::size_t>> m_added;
    std::size_t m_nOutStart = 0;
};
