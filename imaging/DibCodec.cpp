/*
 * Turns image files, or their bytes in memory, into packed blocks and back, picking the format
 * routine by a numeric type code. ReadFile and ReadMemory open a stdio stream and hand it to
 * ReadStream; WriteFile and WriteMemory do the same with WriteStream, so one routine per format
 * serves both disk and memory. The rest builds blocks, checks their layout and extracts colour
 * tables. Failures are noted in m_nError, which is not cleared on success here, so the return
 * value tells whether a call worked.
 */
#include "imaging/DibCodec.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/LargePages.h"
#include "imaging/SaveFile.h"
#include "imaging/StdioFile.h"

// The dot is not looked at: "a.BMP" gives kDibFileBmp, while "a.jpeg" ends in "peg" and is
// unknown.
int CDibCodec::GetFileType(const std::string& path) {
    if (path.size() < 3) {
        return kDibFileUnknown;
    }
    // ASCII letters only: the locale's own case rules (a dotless i) must not decide.
    std::string last = path.substr(path.size() - 3);
    for (char& c : last) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (last == "bmp")
        return kDibFileBmp;
    if (last == "gif")
        return kDibFileGif;
    if (last == "jpg")
        return kDibFileJpg;
    if (last == "png")
        return kDibFilePng;
    if (last == "dib")
        return kDibFileDib;
    return kDibFileUnknown;
}

// BMP and DIB share one reader, the only one that is given reduced. An unknown type leaves the
// stream unread.
DibBlock CDibCodec::ReadStream(int type, std::FILE* file, bool reduced) {
    switch (type) {
        case kDibFileBmp:
        case kDibFileDib:
            return ReadBmpStream(file, reduced);
        case kDibFileGif:
            return ReadGifStream(file);
        case kDibFileJpg:
            return ReadJpegStream(file);
        case kDibFilePng:
            return ReadPngStream(file);
        default:
            m_nError = kDibErrUnknownType;
            return {};
    }
}

DibBlock CDibCodec::ReadFile(int type, const std::string& path, bool reduced) {
    StdioFilePtr file = OpenRegularFile(path, &m_nError);
    // The opener was handed m_nError, so no code is set here that would hide its reason.
    if (!file) {
        return {};
    }
    return ReadStream(type, file.get(), reduced);
}

DibBlock CDibCodec::ReadMemory(int type, const uint8_t* data, std::size_t size) {
    // Tested before fmemopen, whose treatment of a zero size differs between C libraries; empty
    // input thus counts as bad data, not as lack of memory.
    if (size == 0) {
        m_nError = kDibErrBadData;
        return {};
    }
    // A read-only stream over the caller's bytes: the readers seek and tell as in a file.
    StdioFilePtr file(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
    // Mode "rb" does not write, which is what permits the const_cast. The stream works on the
    // caller's bytes without copying them, so data must stay alive until ReadStream returns.
    if (!file) {
        m_nError = kDibErrNoPixelMemory;
        return {};
    }
    return ReadStream(type, file.get());
}

bool CDibCodec::WriteStream(int type, std::FILE* file, const DibBlock& block, int quality) {
    switch (type) {
        case kDibFileBmp:
        case kDibFileDib:
            return WriteBmpStream(file, block);
        case kDibFileGif:
            return WriteGifStream(file, block);
        case kDibFileJpg:
            return WriteJpegStream(file, block, quality);
        case kDibFilePng:
            return WritePngStream(file, block);
        default:
            m_nError = kDibErrUnknownType;
            return false;
    }
}

bool CDibCodec::WriteFile(int type, const std::string& path, const DibBlock& block, int quality) {
    CSaveFile file(path);
    if (!file.Open()) {
        m_nError = kDibErrCreateWrite;
        return false;
    }
    // The stream writer's own error code is kept. Commit is reached only once the whole image has
    // gone through the stream.
    if (!WriteStream(type, file.File(), block, quality)) {
        return false;
    }
    if (!file.Commit()) {
        m_nError = kDibErrCreateWrite;
        return false;
    }
    return true;
}

bool CDibCodec::WriteMemory(int type, const DibBlock& block, int quality,
                            std::vector<uint8_t>& bytes) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    if (file == nullptr) {
        m_nError = kDibErrNoPixelMemory;
        return false;
    }
    // The result is kept instead of returned at once, because the stream must be closed and the
    // buffer freed after a failed write too.
    const bool written = WriteStream(type, file, block, quality);
    // open_memstream guarantees buffer and size only after a flush or close, so fclose must come
    // before they are read.
    const bool closed = std::fclose(file) == 0;
    if (written && closed) {
        bytes.assign(buffer, buffer + size);
    }
    // The buffer was allocated by open_memstream and is the caller's to free; bytes holds its own
    // copy by now, or is unchanged after a failure.
    std::free(buffer);
    return written && closed;
}

// The method fixes the format, whatever the path ends in. The 0 has no effect, since WriteStream
// passes quality to the JPEG writer alone.
bool CDibCodec::WriteBmpFile(const std::string& path, const DibBlock& block) {
    return WriteFile(kDibFileBmp, path, block, 0);
}
bool CDibCodec::WriteGifFile(const std::string& path, const DibBlock& block) {
    return WriteFile(kDibFileGif, path, block, 0);
}
bool CDibCodec::WriteJpegFile(const std::string& path, const DibBlock& block, int quality) {
    return WriteFile(kDibFileJpg, path, block, quality);
}
bool CDibCodec::WritePngFile(const std::string& path, const DibBlock& block) {
    return WriteFile(kDibFilePng, path, block, 0);
}

// The path's ending plays no part here either, and reduced keeps its default of false.
DibBlock CDibCodec::ReadBmpFile(const std::string& path) {
    return ReadFile(kDibFileBmp, path);
}
DibBlock CDibCodec::ReadGifFile(const std::string& path) {
    return ReadFile(kDibFileGif, path);
}
DibBlock CDibCodec::ReadJpegFile(const std::string& path) {
    return ReadFile(kDibFileJpg, path);
}
DibBlock CDibCodec::ReadPngFile(const std::string& path) {
    return ReadFile(kDibFilePng, path);
}

bool CDibCodec::DimensionsFit(int64_t width, int64_t height, int bitCount) {
    // Done first so that zero and negative sizes are refused and the casts below lose nothing.
    if (width < 1 || width > 65535 || height < 1 || height > 65535 || bitCount < 1 ||
        bitCount > 32) {
        return false;
    }
    const uint64_t rowBytes = DibRowBytes(static_cast<uint32_t>(width), bitCount);
    // The product needs 64 bits. Under the 256 MiB limit, 10000 x 10000 at 24 bits is 30000 x
    // 10000 = 300,000,000 bytes, above 268,435,456, and is refused.
    return rowBytes * static_cast<uint64_t>(height) <= kMaxPixelBytes;
}

DibBlock CDibCodec::CreateDib(int width, int height, const uint8_t* triples, int bitCount,
                              bool inLargePages) {
    // Rounds up to the next depth in use: 2 becomes 4, 5 becomes 8, and anything above 8 becomes
    // 24.
    if (bitCount <= 1) {
        bitCount = 1;
    } else if (bitCount <= 4) {
        bitCount = 4;
    } else if (bitCount <= 8) {
        bitCount = 8;
    } else {
        bitCount = 24;
    }
    // Only the low 16 bits count, so 65537 becomes 1; DimensionsFit is the check that refuses such
    // sizes.
    const uint32_t w = static_cast<uint16_t>(width);
    const uint32_t h = static_cast<uint16_t>(height);
    const int n = bitCount <= 8 ? 1 << bitCount : 0;
    // Row padding is included: 5 pixels at 24 bits are 120 bits, padded to 128, so 16 bytes a row
    // and 48 for 3 rows.
    const uint64_t imageSize = uint64_t{DibRowBytes(w, bitCount)} * h;
    if (imageSize > kMaxPixelBytes) {
        m_nError = kDibErrTooLarge;
        return {};
    }
    DibBlock block;
    try {
        // Has to precede assign, which zero-fills and so writes to every byte of the block.
        if (inLargePages) {
            ReserveInLargePages(block, kDibHeaderSize + 4 * n + imageSize, true);
        }
        block.assign(kDibHeaderSize + 4 * n + imageSize, 0);
    } catch (const std::bad_alloc&) {
        m_nError = kDibErrNoConvertMemory;
        return {};
    }
    DibHeader header;
    header.width = static_cast<int32_t>(w);
    header.height = static_cast<int32_t>(h);
    header.bitCount = static_cast<uint16_t>(bitCount);
    header.imageSize = static_cast<uint32_t>(imageSize);
    header.colorsUsed = header.colorsImportant = static_cast<uint32_t>(n);
    header.Write(block.data());
    if (triples != nullptr) {
        uint8_t* table = block.data() + kDibHeaderSize;
        // The table stores blue first, hence the swapped order; the fourth byte stays 0 from
        // assign. The caller must supply 3 * n bytes, 768 for 8 bits; at 24 bits n is 0 and
        // nothing is read.
        for (int i = 0; i < n; ++i) {
            table[4 * i] = triples[3 * i + 2];
            table[4 * i + 1] = triples[3 * i + 1];
            table[4 * i + 2] = triples[3 * i];
        }
    }
    return block;
}

int CDibCodec::NumColors(const uint8_t* header) {
    const uint32_t size = GetLE32(header);
    // The size is tested first because a 12-byte header has no field at offset 32. A nonzero
    // stored count wins over the one implied by the depth.
    if (size == kDibHeaderSize && GetLE32(header + 32) != 0) {
        return static_cast<uint16_t>(GetLE32(header + 32));
    }
    // The bit count lies at offset 10 in the 12-byte header, whose width and height take 2 bytes
    // each, and at 14 in the 40-byte one.
    const uint16_t bitCount = GetLE16(header + (size == kDibCoreHeaderSize ? 10 : 14));
    switch (bitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

// In bytes: entries are triples after a 12-byte header and quads otherwise, so 256 colours take
// 768 or 1024.
int CDibCodec::ColorTableSize(const uint8_t* header) {
    return NumColors(header) * (GetLE32(header) == kDibCoreHeaderSize ? 3 : 4);
}

DibPalette CDibCodec::CreateDibPalette(const DibBlock& block) {
    if (block.empty()) {
        m_nError = kDibErrNoBlock;
        return {};
    }
    if (block.size() < kDibHeaderSize) {
        m_nError = kDibErrNoHeader;
        return {};
    }
    // The code below takes the table to start at offset 40 with 4-byte entries, which a 12-byte
    // header would not give.
    if (GetLE32(block.data()) != kDibHeaderSize) {
        m_nError = kDibErrHeaderNot40;
        return {};
    }
    const int n = NumColors(block.data());
    const uint16_t bitCount = GetLE16(block.data() + 14);
    DibPalette palette;
    try {
        if (n > 0) {
            palette.resize(n);
            // Entries that the block is too short to hold stay black.
            const std::size_t held = (block.size() - kDibHeaderSize) / 4;
            const uint8_t* table = block.data() + kDibHeaderSize;
            for (int i = 0; i < n && static_cast<std::size_t>(i) < held; ++i) {
                palette[i] = {table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
            }
        } else if (bitCount == 24) {
            // With no table, a fixed spread of 8 reds x 8 greens x 4 blues is made. Entry 77 has
            // red 77 % 8 = 5, so 160; green 9 % 8 = 1, so 32; blue 77 / 64 = 1, so 64.
            palette.resize(256);
            for (int i = 0; i < 256; ++i) {
                palette[i] = {static_cast<uint8_t>((i % 8) * 32),
                              static_cast<uint8_t>(((i / 8) % 8) * 32),
                              static_cast<uint8_t>((i / 64) * 64), 0};
            }
        }
    } catch (const std::bad_alloc&) {
        m_nError = kDibErrNoPaletteMemory;
        return {};
    }
    return palette;
}

int CDibCodec::GetColorTriples(const DibBlock& block, uint8_t* triples) {
    DibLayout layout;
    if (!GetDibLayout(block, layout) || layout.header.bitCount > 8) {
        return 0;
    }
    const int count = 1 << layout.header.bitCount;
    // Clears all 768 bytes whatever the depth, so the caller's buffer must always be that large.
    std::memset(triples, 0, kTripleBytes);
    const uint8_t* table = block.data() + kDibHeaderSize;
    // Bounded both ways: a 4-bit image with 10 entries returns 16 with the last 6 black, and an
    // 8-bit one with 300 entries fills only 256.
    for (int i = 0; i < std::min(count, layout.tableEntries); ++i) {
        triples[3 * i] = table[4 * i + 2];
        triples[3 * i + 1] = table[4 * i + 1];
        triples[3 * i + 2] = table[4 * i];
    }
    return count;
}

void CDibCodec::GreyTriples(uint8_t* triples) {
    for (int i = 0; i < 256; ++i) {
        triples[3 * i] = triples[3 * i + 1] = triples[3 * i + 2] = static_cast<uint8_t>(i);
    }
}

// False also when there was no such file.
bool CDibCodec::RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

// The texts are string literals, so callers must not free them. Codes without a case of their own
// get the general text.
const char* CDibCodec::ErrorText(int error) {
    switch (error) {
        case kDibOk:
            return "no error";
        case kDibErrUnknownType:
            return "the file type is not one of .bmp, .dib, .gif, .jpg, .png";
        case kDibErrOpenRead:
            return "the file cannot be opened";
        case kDibErrNotRegularFile:
            return "not a regular file (a folder, FIFO or device is not read)";
        case kDibErrQuantize:
            return "Error quantizing image.";
        case kDibErrCreateWrite:
            return "the file cannot be written";
        case kDibErrBadData:
            return "the file is damaged or holds a kind of image that is not read";
        case kDibErrTooLarge:
            return "the image is too large";
        case kDibErrNoPixelMemory:
        case kDibErrNoConvertMemory:
        case kDibErrNoPaletteMemory:
            return "not enough memory";
        case kDibErrNoAccess:
            return "the image cannot be stored in this format";
        case kDibErrNoBlock:
            return "there is no image";
        default:
            return "the image cannot be handled";
    }
}

bool CDibCodec::GetWritableLayout(const DibBlock& block, DibLayout& layout) {
    if (block.empty()) {
        m_nError = kDibErrNoBlock;
        return false;
    }
    // Depth 0 stands for a layout that failed its check, so the test below refuses it before
    // reading layout. GetDibLayout accepts 16 and 32 bits and zero sizes; these are refused here.
    const int bitCount = GetDibLayout(block, layout) ? layout.header.bitCount : 0;
    if ((bitCount != 1 && bitCount != 2 && bitCount != 4 && bitCount != 8 && bitCount != 24) ||
        layout.header.width == 0 || layout.header.height == 0) {
        m_nError = kDibErrNoAccess;
        return false;
    }
    return true;
}
