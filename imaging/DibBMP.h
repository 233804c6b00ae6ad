#pragma once
// Every still image in memory: one packed block (header, colour table, bottom-up pixel rows)
// plus description fields kept in step with it by UpdateInfo.
#include <cstdint>
#include <memory>
#include <string>

#include "imaging/DibCodec.h"
#include "imaging/DibHeader.h"

struct DibRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class CDibBMP {
public:
    CDibBMP();
    ~CDibBMP();
    CDibBMP(const CDibBMP&) = delete;
    CDibBMP& operator=(const CDibBMP&) = delete;

    // Reads the file that the path's last three characters name (see CDibCodec::GetFileType).
    bool Load(const std::string& path);
    // As Load, for an image that is only to be saved as GIF: a bottom-up 24-bit BMP or DIB file
    // comes in already reduced to the fixed 256-colour palette, the image that saving it as GIF
    // writes, and its 24-bit pixels are never held whole.
    bool LoadForGif(const std::string& path);
    // Reads the bytes of a whole file of the given type (kDibFileBmp to kDibFileDib) held in
    // memory, as Load reads the file; the path is left as it was.
    bool LoadMemory(int type, const uint8_t* data, std::size_t size);
    // Writes the image in the format of the type code; -1 takes the type from the path. True
    // only when the image was valid and the file was written.
    bool Save(const std::string& path, int quality, int type);
    bool Save(const std::string& path, int type = -1) { return Save(path, 75, type); }

    bool UpdateInfo();
    bool ConvertTo24Bit();

    // Takes over a packed block (for example one made by CDibCodec::CreateDib or an image
    // conversion) and describes it; false, holding no image, when the block is not usable.
    bool SetDib(DibBlock block);
    // Back to the empty state: no block, no palette, not valid.
    void FreeDib();

    DibBlock m_hDib;
    DibPalette m_hPalette;
    uint8_t* m_pBits = nullptr;
    uint8_t* m_pColorTable = nullptr;
    std::string m_pszFormat;
    std::unique_ptr<CDibCodec> m_pCodec;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPlanes = 0;
    int m_nBitCount = 0;
    int m_nColors = 0;
    int m_nFileType = 0;
    int m_nRowBytes = 0;
    int m_nHeaderSize = 0;
    DibRect m_rcImage;
    int m_nError = 0;
    std::string m_pszPath;
    bool m_bValid = false;

private:
    // The shared part of Load and LoadMemory: drops the old image, then takes what the reader
    // gave, or keeps the reader's error.
    void BeginLoad(int type);
    bool LoadFile(const std::string& path, bool reduced);
    bool EndLoad(DibBlock block);
    bool WriteFile(int type, const std::string& path, int quality);
};
