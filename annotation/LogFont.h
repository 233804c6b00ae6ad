#pragma once
// A font as the annotation file describes it: height, width, angles, weight, the style bytes and
// the typeface name.
#include <cstdint>
#include <string>

struct LOGFONT {
    int32_t lfHeight = 0;       // negative: character height; positive: cell height
    int32_t lfWidth = 0;        // 0: the face's own
    int32_t lfEscapement = 0;   // tenths of a degree
    int32_t lfOrientation = 0;  // tenths of a degree
    int32_t lfWeight = 0;       // 400 normal, 700 bold
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName;  // at most kFaceNameMax bytes

    static constexpr std::size_t kFaceNameMax = 31;

    bool operator==(const LOGFONT&) const = default;
};

// The face name cut to what a LOGFONT holds, never inside a character.
std::string FitFaceName(const std::string& face);

// The default font of a new annotation: a 16-pixel bold "Liberation Sans" (installed with
// fonts-liberation2), variable pitch, sans-serif family, every other number 0. Fixed, so that a
// default record writes the same file on every machine.
LOGFONT SystemFont();
