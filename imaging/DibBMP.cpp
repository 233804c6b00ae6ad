/*
 * Keeps one image as a packed block and loads, converts and saves it through a codec object. Both
 * ways of loading run BeginLoad, a codec read and EndLoad, which hands the block to SetDib;
 * UpdateInfo then derives the dimensions, palette and pointers and copies them to the codec.
 * Saving may first replace the held image with one of another bit count. The codec has an error
 * code of its own, which is carried over into m_nError when an operation fails.
 */
#include "imaging/DibBMP.h"

#include <utility>

#include "imaging/DibRows.h"

namespace {
const char* FormatName(int type) {
    switch (type) {
        case kDibFileBmp:
            return "BMP";
        case kDibFileGif:
            return "GIF";
        case kDibFileJpg:
            return "JPG";
        case kDibFilePng:
            return "PNG";
        case kDibFileDib:
            return "DIB";
        default:
            return "";
    }
}
}  // namespace

CDibBMP::CDibBMP() : m_pCodec(std::make_unique<CDibCodec>()) {}

CDibBMP::~CDibBMP() = default;

// Clears the pointers into the block here and in the codec, which would otherwise dangle. The
// width, height and other numbers keep their old values, so m_bValid has to be checked before they
// are used.
void CDibBMP::FreeDib() {
    m_hDib.clear();
    // Clearing alone would keep the capacity, and with it the memory of a large image.
    m_hDib.shrink_to_fit();
    m_hPalette.clear();
    m_pBits = nullptr;
    m_pColorTable = nullptr;
    m_bValid = false;
    if (m_pCodec) {
        m_pCodec->m_pDib = nullptr;
        m_pCodec->m_pColorTable = nullptr;
    }
}

// The writers, one per file type; false when nothing was written.
bool CDibBMP::WriteFile(int type, const std::string& path, int quality) {
    switch (type) {
        case kDibFileBmp:
        case kDibFileDib:
            return m_pCodec->WriteBmpFile(path, m_hDib);
        case kDibFileGif:
            // GIF holds at most 256 colours: the image itself becomes the reduced one, and stays
            // as it was when the reduction fails.
            if (m_nBitCount > 8) {
                DibBlock reduced = m_pCodec->QuantizeTo8Bit();
                // The empty check has to come first: SetDib gives up the held image before it
                // examines the new one.
                if (reduced.empty() || !SetDib(std::move(reduced))) {
                    return false;
                }
            }
            return m_pCodec->WriteGifFile(path, m_hDib);
        case kDibFileJpg:
            // Images of 1, 4 or 8 bits are converted in place, so the object holds the 24-bit
            // version afterwards, even if the JPEG write then fails.
            if (m_nBitCount < 24 && !ConvertTo24Bit()) {
                return false;
            }
            return m_pCodec->WriteJpegFile(path, m_hDib, quality);
        case kDibFilePng:
            return m_pCodec->WritePngFile(path, m_hDib);
        default:
            m_nError = kDibErrUnknownType;
            return false;
    }
}

bool CDibBMP::Load(const std::string& path) {
    return LoadFile(path, false);
}

bool CDibBMP::LoadForGif(const std::string& path) {
    return LoadFile(path, true);
}

bool CDibBMP::LoadFile(const std::string& path, bool reduced) {
    if (!m_pCodec) {
        return false;
    }
    const int type = CDibCodec::GetFileType(path);
    // An unknown type is turned down before BeginLoad, so the image held so far survives. Once
    // BeginLoad has run, a failed read leaves no image.
    if (type == kDibFileUnknown) {
        m_nError = kDibErrUnknownType;
        return false;
    }
    m_pszPath = path;
    BeginLoad(type);
    return EndLoad(m_pCodec->ReadFile(type, path, reduced));
}

bool CDibBMP::LoadMemory(int type, const uint8_t* data, std::size_t size) {
    if (!m_pCodec) {
        return false;
    }
    // The range test relies on kDibFileBmp being the lowest and kDibFileDib the highest of the
    // type values.
    if (type < kDibFileBmp || type > kDibFileDib) {
        m_nError = kDibErrUnknownType;
        return false;
    }
    BeginLoad(type);
    return EndLoad(m_pCodec->ReadMemory(type, data, size));
}

void CDibBMP::BeginLoad(int type) {
    // The old image goes before the new one is read, so the two are not in memory together.
    FreeDib();
    m_nFileType = type;
    m_pszFormat = FormatName(type);
    // Reset so that EndLoad sees only an error from this load.
    m_pCodec->m_nError = kDibOk;
}

bool CDibBMP::EndLoad(DibBlock block) {
    if (block.empty()) {
        // An empty block is the sign of failure; if the codec gave no reason, the data is taken to
        // be bad.
        m_nError = m_pCodec->m_nError != kDibOk ? m_pCodec->m_nError : kDibErrBadData;
        return false;
    }
    return SetDib(std::move(block));
}

bool CDibBMP::Save(const std::string& path, int quality, int type) {
    if (type == -1) {
        type = CDibCodec::GetFileType(path);
    }
    if (type == kDibFileUnknown) {
        m_nError = kDibErrUnknownType;
        return false;
    }
    if (!m_bValid) {
        m_nError = kDibErrNoBlock;
        return false;
    }
    // Both codes are cleared so that the failure branch below cannot report one left from an
    // earlier operation.
    m_nError = kDibOk;
    m_pCodec->m_nError = kDibOk;
    if (!WriteFile(type, path, quality)) {
        // An error set by this class, such as one from a failed conversion, takes precedence, then
        // the codec's, then a general write error.
        if (m_nError == kDibOk) {
            m_nError = m_pCodec->m_nError != kDibOk ? m_pCodec->m_nError : kDibErrCreateWrite;
        }
        return false;
    }
    return m_bValid;
}

// Takes over the block. On failure the previous image is already gone and the object ends up
// empty, with the reason in m_nError.
bool CDibBMP::SetDib(DibBlock block) {
    m_hDib = std::move(block);
    m_bValid = UpdateInfo();
    if (!m_bValid) {
        const int error = m_nError;
        FreeDib();
        m_nError = error;
    }
    return m_bValid;
}

bool CDibBMP::UpdateInfo() {
    if (m_hDib.empty()) {
        m_nError = kDibErrNoBlock;
        return false;
    }
    DibLayout layout;
    if (!GetDibLayout(m_hDib, layout)) {
        m_nError = kDibErrNoAccess;
        return false;
    }
    const DibHeader& h = layout.header;
    m_nWidth = h.width;
    m_nHeight = h.height;
    m_nPlanes = h.planes;
    m_nBitCount = h.bitCount;
    m_nHeaderSize = static_cast<int>(h.size);
    m_nColors = 0;
    if (m_nBitCount < 16) {
        // 4 bits give 16 colours, and 24 bits leave the count at 0. Four planes of 1 bit would
        // also give 16: 2 shifted left by 3.
        m_nColors = 1 << m_nBitCount;
        if (m_nPlanes > 1) {
            // Beyond 31 bits the count means nothing; no file read here has more than 1 plane.
            m_nColors = m_nPlanes - 1 + m_nBitCount < 31 ? m_nColors << (m_nPlanes - 1) : 0;
        }
    }
    m_rcImage = {0, 0, m_nWidth, m_nHeight};
    m_nRowBytes = static_cast<int>(layout.rowBytes);
    m_hPalette = m_pCodec->CreateDibPalette(m_hDib);
    // These pointers lead into m_hDib's own storage, so whatever replaces or resizes the block
    // must come through here again.
    uint8_t* start = m_hDib.data();
    m_pColorTable = m_nBitCount == 24 ? nullptr : start + h.size;
    m_pBits = start + layout.bitsOffset;
    m_nError = kDibOk;
    // The codec gets the address of the member, not a copy of the image.
    m_pCodec->m_pDib = &m_hDib;
    m_pCodec->m_nBitCount = m_nBitCount;
    m_pCodec->m_nWidth = m_nWidth;
    m_pCodec->m_nHeight = m_nHeight;
    m_pCodec->m_nRowBytes = m_nRowBytes;
    m_pCodec->m_pColorTable = m_pColorTable;
    return true;
}

bool CDibBMP::ConvertTo24Bit() {
    if (m_nBitCount == 24) {
        return true;
    }
    DibLayout layout;
    if (!m_bValid || !GetDibLayout(m_hDib, layout) || layout.header.bitCount > 8) {
        m_nError = kDibErrNoAccess;
        return false;
    }
    // Built as a separate block, so a failure here leaves the held image untouched.
    DibBlock converted = m_pCodec->CreateDib(m_nWidth, m_nHeight, nullptr, 24);
    if (converted.empty()) {
        m_nError = kDibErrNoConvertMemory;
        return false;
    }
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const uint32_t dstRowBytes = DibRowBytes(static_cast<uint32_t>(m_nWidth), 24);
    const uint8_t* table = m_hDib.data() + kDibHeaderSize;
    for (int y = 0; y < m_nHeight; ++y) {
        // Rows keep their order. The target pixels start right behind the header, since a 24-bit
        // block has no colour table.
        ExpandDibRow(m_hDib.data() + layout.bitsOffset + std::size_t{layout.rowBytes} * y, m_nWidth,
                     m_nBitCount, table, layout.tableEntries,
                     converted.data() + kDibHeaderSize + std::size_t{dstRowBytes} * y);
    }
    return SetDib(std::move(converted));
}
