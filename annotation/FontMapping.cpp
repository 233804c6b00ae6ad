/*
 * Turns a LOGFONT into a Qt font and measures text with a font. Heights and strings may come from
 * a damaged file, so sizes are clamped and text that is not valid UTF-8 is read as Latin-1; the
 * face name goes through the same decoding.
 */
#include "annotation/FontMapping.h"

#include <QFontMetrics>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace {
// Far beyond any image side: keeps a damaged height from asking the rasteriser for absurd sizes.
constexpr int kMaxFontPixels = 4096;

int ClampPixels(double pixels) {
    return static_cast<int>(std::clamp(std::lround(pixels), 1L, long{kMaxFontPixels}));
}
}  // namespace

QFont FontFromLogFont(const LOGFONT& lf) {
    QFont font(TextFromBytes(lf.lfFaceName));
    font.setStyleHint(QFont::AnyStyle, QFont::PreferAntialias);
    // Widened to 64 bits because negating the smallest 32-bit height would overflow.
    const int64_t height = lf.lfHeight;
    if (height < 0) {
        font.setPixelSize(ClampPixels(static_cast<double>(-height)));
    } else if (height > 0) {
        // A cell height: scale the em so that ascent plus descent comes out at the height.
        const int asked = ClampPixels(static_cast<double>(height));
        font.setPixelSize(asked);
        const QFontMetrics metrics(font);
        const int cell = metrics.ascent() + metrics.descent();
        if (cell > 0 && cell != asked) {
            // Asked 20 with a measured cell of 23 gives 20 * 20 / 23, about 17.4, so the em
            // becomes 17 pixels.
            font.setPixelSize(ClampPixels(double(asked) * asked / cell));
        }
    } else {
        font.setPixelSize(kDefaultFontPixels);
    }
    if (lf.lfWeight > 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
    }
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

TextExtent MeasureText(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent()};
}

QString TextFromBytes(const std::string& bytes) {
    // Stateless also makes a character cut off at the end count as an error, so such text is read
    // as Latin-1 as a whole.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (utf8.hasError()) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return text;
}
