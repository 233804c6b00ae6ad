#pragma once
// Maps a 24-bit image to the fixed 8 x 8 x 4 palette, carrying each pixel's colour error to the
// pixel on its right and the pixel in the next row. The palette never depends on the image, so
// no colour search is made: the index is built from the colour's top bits.
#include <cstddef>
#include <cstdint>
#include <memory>

class CDitherQuantizer {
public:
    // Where the picture's rows come from: blue-green-red rows padded to a multiple of 4 bytes,
    // row 0 the bottom of the picture, asked for in order, one or two at a time.
    class IRows {
    public:
        virtual ~IRows() = default;
        // Rows y to y + count - 1, one after the other; valid until the next call.
        virtual const uint8_t* Rows(int y, int count) = 0;
    };

    // `source` is the first pixel row of `height` such rows in memory.
    CDitherQuantizer(uint16_t width, uint16_t height, const uint8_t* source);
    // The rows from `rows`, which must outlive the quantizer.
    CDitherQuantizer(uint16_t width, uint16_t height, IRows& rows);
    virtual ~CDitherQuantizer();
    CDitherQuantizer(const CDitherQuantizer&) = delete;
    CDitherQuantizer& operator=(const CDitherQuantizer&) = delete;

    // False when there was no memory for the output or the row buffers.
    bool Run();
    // The same into `output`, which holds `height` rows of OutputRowBytes() (Output() stays
    // empty); false when there was no memory for the row buffers, before any row was asked for.
    bool Run(uint8_t* output) const;

    // The 8-bit index rows, in the same order and layout as the rows of an 8-bit packed image.
    const uint8_t* Output() const { return m_pOutput.get(); }
    int OutputRowBytes() const { return m_nOutputRowBytes; }
    void FreeOutput() { m_pOutput.reset(); }

    // The palette as 256 red, green, blue triples: index = 32 r + 4 g + b.
    static const uint8_t* Palette();

private:
    // Maps `row` to indices in place (index x lands in byte x): the last row, with no row after
    // it to pass errors to.
    void DitherRow(uint8_t* row) const;
    // Maps `row` (its errors from the row before added) and the picture's row after it, `next`,
    // to the index rows `out` and `nextOut`, writing the errors for the row after those into
    // `row` itself when `passOn` (there is one).
    void DitherRows(uint8_t* row, const uint8_t* next, uint8_t* out, uint8_t* nextOut,
                    bool passOn) const;
    // A row of pixels: `source` with the errors the row before it passed on (`above`) added;
    // `above` may be `row` itself.
    void ReadRow(const uint8_t* source, const int8_t* above, uint8_t* row) const;

    class CMemoryRows : public IRows {
    public:
        CMemoryRows(const uint8_t* first, std::size_t rowBytes)
            : m_pFirst(first), m_nRowBytes(rowBytes) {}
        const uint8_t* Rows(int y, int) override { return m_pFirst + m_nRowBytes * y; }

    private:
        const uint8_t* m_pFirst;
        std::size_t m_nRowBytes;
    };

    uint16_t m_nWidth;
    uint16_t m_nHeight;
    int m_nSourceRowBytes;
    int m_nOutputRowBytes;
    CMemoryRows m_memoryRows;
    IRows* m_pRows;
    std::unique_ptr<uint8_t[]> m_pOutput;
};
