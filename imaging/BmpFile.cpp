// BMP files and headerless DIB files: the packed block with a 14-byte file header in front.
//
// Bounds of the reader: memory is the packed block, at most kMaxPixelBytes, refused from the
// header before anything is allocated (a file that ends before its pixels still costs the whole
// block, whose missing rows stay black); time is linear in the block, read in kPiece pieces.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/DibCodec.h"
#include "imaging/DitherQuantizer.h"
#include "imaging/LargePages.h"

namespace {
// File input and output move at most this much per call.
constexpr std::size_t kPiece = 32768;
constexpr std::size_t kFileHeaderSize = 14;

std::size_t ReadPieces(std::FILE* file, uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t want = std::min(kPiece, size - done);
        const std::size_t got = std::fread(data + done, 1, want, file);
        done += got;
        if (got < want) {
            break;
        }
    }
    return done;
}

// The pixel rows of a bottom-up file, read a piece of whole rows at a time as the quantizer asks
// for them: a piece that small stays in the processor's cache, where the quantizer finds it.
// Rows the file ends before are black, as in a file read whole.
class CFileRows : public CDitherQuantizer::IRows {
public:
    CFileRows(std::FILE* file, std::size_t rowBytes, int height)
        : m_pFile(file),
          m_nRowBytes(rowBytes),
          m_nPieceRows(std::max<std::size_t>(2, kRowPiece / rowBytes) & ~std::size_t{1}),
          m_nHeight(height),
          m_piece(new (std::nothrow) uint8_t[m_nPieceRows * rowBytes]) {}

    // False when there was no memory for the piece.
    bool Ready() const { return m_piece != nullptr; }

    const uint8_t* Rows(int y, int count) override {
        if (y < m_nFirst || y + count > m_nFirst + m_nHeld) {
            // The rows are asked for in order, two at a time from an even row: a piece of an
            // even number of rows from there holds the next ones.
            m_nFirst = y;
            m_nHeld = static_cast<int>(std::min<std::size_t>(m_nPieceRows, m_nHeight - y));
            const std::size_t want = m_nRowBytes * m_nHeld;
            const std::size_t got = m_bEnded ? 0 : ReadPieces(m_pFile, m_piece.get(), want);
            m_bEnded = got < want;
            std::memset(m_piece.get() + got, 0, want - got);
        }
        return m_piece.get() + m_nRowBytes * (y - m_nFirst);
    }

private:
    static constexpr std::size_t kRowPiece = 65536;

    std::FILE* m_pFile;
    std::size_t m_nRowBytes;
    std::size_t m_nPieceRows;
    int m_nHeight;
    std::unique_ptr<uint8_t[]> m_piece;
    int m_nFirst = 0;
    int m_nHeld = 0;
    bool m_bEnded = false;
};

// Only uncompressed images of the bit counts the rest of the program handles are read.
bool IsReadableKind(const DibHeader& h) {
    return h.planes == 1 && h.compression == 0 &&
           (h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 24);
}

// A negative height marks a top-down file: turn it into the bottom-up rows of a packed block.
void FlipRows(uint8_t* bits, uint32_t rowBytes, uint32_t height) {
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
    if (!row) {
        return;
    }
    for (uint32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = bits + std::size_t{top} * rowBytes;
        uint8_t* b = bits + std::size_t{bottom} * rowBytes;
        std::memcpy(row.get(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.get(), rowBytes);
    }
}
}  // namespace

DibBlock CDibCodec::ReadDibHeader(std::FILE* file) {
    const long start = std::ftell(file);
    uint8_t fileHeader[kFileHeaderSize] = {};
    uint32_t pixelOffset = 0;
    if (std::fread(fileHeader, 1, kFileHeaderSize, file) == kFileHeaderSize &&
        fileHeader[0] == 'B' && fileHeader[1] == 'M') {
        pixelOffset = GetLE32(fileHeader + 10);
    } else if (start < 0 || std::fseek(file, start, SEEK_SET) != 0) {
        m_nError = kDibErrBadData;
        return {};
    }

    uint8_t raw[kDibHeaderSize] = {};
    const std::size_t got = std::fread(raw, 1, kDibHeaderSize, file);
    const uint32_t size = got >= 4 ? GetLE32(raw) : 0;
    // A short header is followed by its colour table at once, so a small file may end within
    // the 40 bytes just read.
    if (!(size == kDibHeaderSize && got == kDibHeaderSize) &&
        !(size == kDibCoreHeaderSize && got >= kDibCoreHeaderSize)) {
        m_nError = kDibErrBadData;
        return {};
    }
    const int fileEntries = NumColors(raw);
    DibHeader h;
    bool shortTable = false;
    if (size == kDibCoreHeaderSize) {
        h.width = GetLE16(raw + 4);
        h.height = GetLE16(raw + 6);
        h.planes = GetLE16(raw + 8);
        h.bitCount = GetLE16(raw + 10);
        h.colorsUsed = h.colorsImportant = static_cast<uint32_t>(fileEntries);
        shortTable = true;
        if (std::fseek(file, -static_cast<long>(got - kDibCoreHeaderSize), SEEK_CUR) != 0) {
            m_nError = kDibErrBadData;
            return {};
        }
    } else {
        h = DibHeader::Read(raw);
        h.colorsUsed = static_cast<uint32_t>(fileEntries);
    }
    if (!IsReadableKind(h)) {
        m_nError = kDibErrBadData;
        return {};
    }
    const int64_t height = h.height < 0 ? -int64_t{h.height} : h.height;
    if (!DimensionsFit(h.width, height, h.bitCount)) {
        m_nError = kDibErrTooLarge;
        return {};
    }
    // The size is always the one the dimensions need: a field that disagrees would make the
    // block shorter than its rows.
    h.imageSize =
        DibRowBytes(static_cast<uint32_t>(h.width), h.bitCount) * static_cast<uint32_t>(height);
    // A 24-bit file may carry a table that the packed form has no place for: skip it.
    const int entries = h.bitCount <= 8 ? fileEntries : 0;
    if (h.bitCount > 8) {
        h.colorsUsed = h.colorsImportant = 0;
    }

    DibBlock block;
    try {
        block.assign(kDibHeaderSize + std::size_t{4} * entries, 0);
    } catch (const std::bad_alloc&) {
        m_nError = kDibErrNoPixelMemory;
        return {};
    }
    h.Write(block.data());
    uint8_t* table = block.data() + kDibHeaderSize;
    const std::size_t entryBytes = shortTable ? 3 : 4;
    if (std::fread(table, 1, entryBytes * entries, file) != entryBytes * entries) {
        m_nError = kDibErrBadData;
        return {};
    }
    if (shortTable) {
        for (int i = entries - 1; i >= 0; --i) {
            const uint8_t blue = table[3 * i], green = table[3 * i + 1], red = table[3 * i + 2];
            table[4 * i] = blue;
            table[4 * i + 1] = green;
            table[4 * i + 2] = red;
            table[4 * i + 3] = 0;
        }
    }
    if (entries != fileEntries && pixelOffset == 0 &&
        std::fseek(file, static_cast<long>(entryBytes) * fileEntries, SEEK_CUR) != 0) {
        m_nError = kDibErrBadData;
        return {};
    }
    if (pixelOffset != 0 &&
        std::fseek(file, start + static_cast<long>(pixelOffset), SEEK_SET) != 0) {
        m_nError = kDibErrBadData;
        return {};
    }
    return block;
}

DibBlock CDibCodec::ReadBmpStream(std::FILE* file, bool reduced) {
    DibBlock block = ReadDibHeader(file);
    if (block.empty()) {
        return {};
    }
    DibHeader h = DibHeader::Read(block.data());
    if (reduced && h.bitCount == 24 && h.height > 0) {
        DibBlock indexed = ReadReducedPixels(file, h);
        if (!indexed.empty()) {
            return indexed;
        }
    }
    const std::size_t bitsOffset = block.size();
    try {
        ReserveInLargePages(block, bitsOffset + h.imageSize, true);
        block.resize(bitsOffset + h.imageSize, 0);
    } catch (const std::bad_alloc&) {
        m_nError = kDibErrNoPixelMemory;
        return {};
    }
    // A file with too few pixel bytes still loads: the missing rows stay black.
    ReadPieces(file, block.data() + bitsOffset, h.imageSize);
    if (h.height < 0) {
        h.height = -h.height;
        h.Write(block.data());
        FlipRows(block.data() + bitsOffset, DibRowBytes(h.width, h.bitCount), h.height);
    }
    return block;
}

// Without the memory for the reduction nothing is read and no error is set: the pixels are then
// read whole, and reduced (or not) as the image is saved.
DibBlock CDibCodec::ReadReducedPixels(std::FILE* file, const DibHeader& h) {
    const int error = m_nError;
    const auto width = static_cast<uint16_t>(h.width);
    const auto height = static_cast<uint16_t>(h.height);
    DibBlock block = CreateDib(width, height, CDitherQuantizer::Palette(), 8, true);
    CFileRows rows(file, DibRowBytes(width, 24), height);
    const CDitherQuantizer quantizer(width, height, rows);
    if (block.empty() || !rows.Ready() || !quantizer.Run(block.data() + kDibHeaderSize + 4 * 256)) {
        m_nError = error;
        return {};
    }
    return block;
}

bool CDibCodec::WriteBmpStream(std::FILE* file, const DibBlock& block) {
    DibLayout layout;
    if (block.empty()) {
        m_nError = kDibErrNoBlock;
        return false;
    }
    if (!GetDibLayout(block, layout)) {
        m_nError = kDibErrNoAccess;
        return false;
    }
    uint8_t fileHeader[kFileHeaderSize] = {'B', 'M'};
    PutLE32(fileHeader + 2, static_cast<uint32_t>(kFileHeaderSize + block.size()));
    PutLE32(fileHeader + 10,
            static_cast<uint32_t>(kFileHeaderSize + kDibHeaderSize + ColorTableSize(block.data())));
    bool ok = std::fwrite(fileHeader, 1, sizeof fileHeader, file) == sizeof fileHeader;
    for (std::size_t done = 0; ok && done < block.size(); done += kPiece) {
        const std::size_t piece = std::min(kPiece, block.size() - done);
        ok = std::fwrite(block.data() + done, 1, piece, file) == piece;
    }
    if (!ok) {
        m_nError = kDibErrCreateWrite;
        return false;
    }
    return true;
}
