/*
 * Compares the last three characters of a name with a fixed table of endings; no dot is looked
 * for, so a bare "png" already counts as a PNG name.
 */
#include "imaging/SaveType.h"

#include "imaging/DibCodec.h"

int SaveTypeForName(const std::string& path) {
    // Without this, size() - 3 would wrap around and substr would throw.
    if (path.size() < 3) {
        return kDibFileUnknown;
    }
    const std::string last = path.substr(path.size() - 3);
    static const struct {
        const char* small;
        const char* capital;
        int type;
    } kEndings[] = {{"bmp", "BMP", kDibFileBmp},
                    {"gif", "GIF", kDibFileGif},
                    {"jpg", "JPG", kDibFileJpg},
                    {"png", "PNG", kDibFilePng}};
    for (const auto& ending : kEndings) {
        if (last == ending.small || last == ending.capital) {
            return ending.type;
        }
    }
    return kDibFileUnknown;
}
