#pragma once
// The logo picture of an annotation, read from its file. A path ending in exactly "ico" is an
// icon drawn at the standard icon size under the texts; a BMP file is copied opaquely over them,
// a PNG file drawn over them with its transparency. Anything else, or a missing file, is no logo.
//
// Bounds: only a regular file is opened (never a FIFO or a device, which could block or never
// end), of at most kMaxLogoBytes, read once into memory; a picture of more than kMaxLogoMegabytes
// of pixels is not decoded, of an icon file at most kMaxIconImages pictures, and of a PNG file
// only the chunks a picture needs reach the decoder, so no text or profile chunk can make it
// allocate or inflate more. Time is linear in those.
#include <QImage>
#include <string>

struct AnnotationLogo {
    QImage icon;   // under the texts; null when none
    QImage cover;  // over the texts; null when none
    bool coverOpaque = false;
    std::string strProblem;  // why a file that is there was left out, for the log; or empty

    bool Empty() const { return icon.isNull() && cover.isNull(); }
};

inline constexpr int kStandardIconSize = 32;
inline constexpr long long kMaxLogoBytes = 8LL << 20;
inline constexpr int kMaxLogoMegabytes = 64;
inline constexpr int kMaxIconImages = 64;

AnnotationLogo LoadAnnotationLogo(const std::string& path);
