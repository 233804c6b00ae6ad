#pragma once
// The file readers and writers of a CDibBMP and the colour-table operations on packed blocks.
// Readers return an empty block for "no image" and leave the reason in m_nError; writers return
// false and leave no partly written file behind. Nothing here shows a message: callers decide
// what the user is told of an error code.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/DibHeader.h"

// File type codes, chosen by the last three characters of a file name.
enum DibFileType : int {
    kDibFileUnknown = 0,
    kDibFileBmp = 1,
    kDibFileGif = 2,
    kDibFileJpg = 3,
    kDibFilePng = 4,
    kDibFileDib = 5,
};

// Error codes kept in CDibBMP::m_nError and CDibCodec::m_nError.
enum DibError : int {
    kDibOk = 0,
    kDibErrUnknownType = -1,        // the path's file type is unknown
    kDibErrOpenRead = -2,           // the file could not be opened for reading
    kDibErrCreateWrite = -3,        // the file could not be created, or writing it failed
    kDibErrNotRegularFile = -4,     // the path names a folder, FIFO, device or socket
    kDibErrBadData = -5,            // the file is damaged or holds a kind of image not read
    kDibErrTooLarge = -6,           // the file's dimensions are beyond what an image may hold
    kDibErrNoPixelMemory = -50,     // no memory for the pixel data of a file being read
    kDibErrNoAccess = -51,          // the block could not be accessed (or is inconsistent)
    kDibErrNoBlock = -101,          // an operation needing a block found none
    kDibErrNoHeader = -102,         // CreateDibPalette was given no header
    kDibErrHeaderNot40 = -103,      // CreateDibPalette was given a header whose size is not 40
    kDibErrNoConvertMemory = -120,  // no memory for the block of a converted image
    kDibErrQuantize = -130,         // the colour quantizer could not run (no memory)
    kDibErrNoPaletteMemory = -202,  // no memory for a palette
};

struct DibPaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};
// A logical palette made from an image; empty means none.
using DibPalette = std::vector<DibPaletteEntry>;

// 256 red, green, blue triples.
constexpr std::size_t kTripleBytes = 768;

class CDibCodec {
public:
    // Pixel data larger than this is refused before anything is allocated: 256 MiB holds a
    // 24-bit image of about 9000 x 9000 pixels, far beyond any camera frame this program handles.
    // (The fuzz build lowers it: huge zero-filled images teach a fuzzer nothing.)
#ifdef TESSIVO_MAX_PIXEL_BYTES
    static constexpr uint64_t kMaxPixelBytes = TESSIVO_MAX_PIXEL_BYTES;
#else
    static constexpr uint64_t kMaxPixelBytes = uint64_t{256} << 20;
#endif

    static int GetFileType(const std::string& path);

    // A zero-filled block; bit count normalised to 1, 4, 8 or 24, width and height taken as
    // unsigned 16-bit values; triples (red, green, blue) fill the colour table when given.
    // Empty when the pixel data would exceed kMaxPixelBytes or memory runs out.
    // `inLargePages` for a block whose pixels are all written at once (see LargePages.h).
    DibBlock CreateDib(int width, int height, const uint8_t* triples, int bitCount,
                       bool inLargePages = false);

    // Colour-table entries of a 40- or 12-byte header, handled as a 16-bit count.
    static int NumColors(const uint8_t* header);
    static int ColorTableSize(const uint8_t* header);
    // Whether width x height pixels of bitCount bits may be held (both 1 to 65535, pixel data
    // within kMaxPixelBytes).
    static bool DimensionsFit(int64_t width, int64_t height, int bitCount);

    // The reader of a file type (kDibFileBmp to kDibFileDib) on a regular file, on a stream at
    // its start, or on the bytes of a whole file held in memory; empty for an unknown type.
    // `reduced`: a bottom-up 24-bit BMP or DIB file comes back as the 8-bit block QuantizeTo8Bit
    // makes of it, reduced as it is read; any other file as without it.
    DibBlock ReadFile(int type, const std::string& path, bool reduced = false);
    DibBlock ReadStream(int type, std::FILE* file, bool reduced = false);
    DibBlock ReadMemory(int type, const uint8_t* data, std::size_t size);

    // The writer of a file type (quality counts for JPEG only): into a file that replaces the
    // one at path only once complete, into a stream, or into bytes in memory.
    bool WriteFile(int type, const std::string& path, const DibBlock& block, int quality);
    bool WriteStream(int type, std::FILE* file, const DibBlock& block, int quality);
    bool WriteMemory(int type, const DibBlock& block, int quality, std::vector<uint8_t>& bytes);

    DibBlock ReadBmpFile(const std::string& path);
    DibBlock ReadBmpStream(std::FILE* file, bool reduced = false);
    // Header and colour table of a BMP file, or of a headerless DIB file, at the file's position;
    // leaves the position at the pixel data.
    DibBlock ReadDibHeader(std::FILE* file);
    bool WriteBmpFile(const std::string& path, const DibBlock& block);
    bool WriteBmpStream(std::FILE* file, const DibBlock& block);

    DibBlock ReadJpegFile(const std::string& path);
    DibBlock ReadJpegStream(std::FILE* file);
    bool WriteJpegFile(const std::string& path, const DibBlock& block, int quality);
    bool WriteJpegStream(std::FILE* file, const DibBlock& block, int quality);

    DibBlock ReadPngFile(const std::string& path);
    DibBlock ReadPngStream(std::FILE* file);
    bool WritePngFile(const std::string& path, const DibBlock& block);
    bool WritePngStream(std::FILE* file, const DibBlock& block);

    DibBlock ReadGifFile(const std::string& path);
    // The first image of a GIF file open for reading; the signature is looked for at offset 0
    // and at offset 128.
    DibBlock ReadGifStream(std::FILE* file);
    // Images of 1, 2, 4 or 8 bits as GIF89a.
    bool WriteGifFile(const std::string& path, const DibBlock& block);
    bool WriteGifStream(std::FILE* file, const DibBlock& block);

    // The current 24-bit image (see CDibBMP::UpdateInfo) mapped to the fixed 256-colour palette
    // as a new 8-bit block; empty for other images or when memory runs out (kDibErrQuantize when
    // the quantizer itself could not run).
    DibBlock QuantizeTo8Bit();

    DibPalette CreateDibPalette(const DibBlock& block);

    // For an image of 8 or fewer bits: fills triples (red, green, blue) from the colour table
    // (entries the table does not hold stay 0) and returns 2^bits; otherwise 0.
    int GetColorTriples(const DibBlock& block, uint8_t* triples);
    static void GreyTriples(uint8_t* triples);

    static bool RemoveFile(const std::string& path);
    // A short English description of an error code, for messages of command-line tools; for
    // kDibErrQuantize it is the text of the box that the program shows.
    static const char* ErrorText(int error);

    int m_nError = 0;
    // The current image's description, set by CDibBMP::UpdateInfo.
    const DibBlock* m_pDib = nullptr;
    int m_nBitCount = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nRowBytes = 0;
    const uint8_t* m_pColorTable = nullptr;

private:
    // The pixels of the bottom-up 24-bit file described by `h`, at the file's position, reduced a
    // few rows at a time; empty, with nothing read, when memory runs out.
    DibBlock ReadReducedPixels(std::FILE* file, const DibHeader& h);
    // The layout of a block that the JPEG and PNG writers can store (1, 2, 4, 8 or 24 bits, not
    // empty); false with m_nError set otherwise.
    bool GetWritableLayout(const DibBlock& block, DibLayout& layout);
};
