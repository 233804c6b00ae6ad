#pragma once
// The logo picture of an annotation, read from its file. A path ending in exactly "ico" is an
// icon drawn at the standard icon size under the texts; a BMP file is copied opaquely over them,
// a PNG file drawn over them with its transparency. Anything else, or a missing file, is no logo.
#include <QImage>
#include <string>

struct AnnotationLogo {
    QImage icon;   // under the texts; null when none
    QImage cover;  // over the texts; null when none
    bool coverOpaque = false;

    bool Empty() const { return icon.isNull() && cover.isNull(); }
};

inline constexpr int kStandardIconSize = 32;

AnnotationLogo LoadAnnotationLogo(const std::string& path);
