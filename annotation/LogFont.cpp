#include "annotation/LogFont.h"

std::string FitFaceName(const std::string& face) {
    if (face.size() <= LOGFONT::kFaceNameMax) {
        return face;
    }
    std::size_t cut = LOGFONT::kFaceNameMax;
    // Back off over UTF-8 continuation bytes so the name stays valid text.
    while (cut > 0 && (static_cast<unsigned char>(face[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return face.substr(0, cut);
}

LOGFONT SystemFont() {
    LOGFONT font;
    font.lfHeight = -16;
    font.lfWeight = 700;
    font.lfPitchAndFamily = 0x22;  // variable pitch, sans-serif family
    font.lfFaceName = "Liberation Sans";
    return font;
}
