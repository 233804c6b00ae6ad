/*
 * Converts a LOGFONT and its colour to Qt's types for the dialogs and back. LogFontOf rebuilds the
 * font the dialog started with and compares, so only fields the user changed are rewritten.
 */
#include "annotation/ui/FontChoice.h"

#include <cmath>

#include "annotation/FontMapping.h"

namespace {
constexpr double kPixelsPerPoint = 96.0 / 72.0;

double PointsOf(const QFont& font) {
    // A font sized in pixels reports a point size of -1, and its pixel size is converted instead.
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() / kPixelsPerPoint;
}
}  // namespace

QFont DialogFontOf(const LOGFONT& font) {
    QFont shown = FontFromLogFont(font);
    shown.setPointSizeF(shown.pixelSize() / kPixelsPerPoint);
    return shown;
}

LOGFONT LogFontOf(const QFont& chosen, const LOGFONT& before) {
    const QFont was = DialogFontOf(before);
    LOGFONT font = before;
    if (chosen.family() != was.family()) {
        font.lfFaceName = FitFaceName(chosen.family().toStdString());
    }
    // Compared in hundredths of a point so that rounding noise is no change, which would replace a
    // cell height by a character height. 12 points become -16.
    if (std::lround(PointsOf(chosen) * 100) != std::lround(PointsOf(was) * 100)) {
        font.lfHeight = -static_cast<int32_t>(std::lround(PointsOf(chosen) * kPixelsPerPoint));
    }
    if (chosen.weight() != was.weight()) {
        font.lfWeight = chosen.weight();
    }
    if (chosen.italic() != was.italic()) {
        font.lfItalic = chosen.italic() ? 1 : 0;
    }
    if (chosen.underline() != was.underline()) {
        font.lfUnderline = chosen.underline() ? 1 : 0;
    }
    if (chosen.strikeOut() != was.strikeOut()) {
        font.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    }
    return font;
}

QColor ColorOf(uint32_t colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

uint32_t ColorRefOf(const QColor& color) {
    return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.blue()) << 16;
}
