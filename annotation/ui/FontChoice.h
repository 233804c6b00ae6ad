#pragma once
// The Annotation dialog's font and colour as the Qt font and colour dialogs take them. The font
// dialog works in points, a LOGFONT in pixels: 96 pixels to the inch, as the LOGFONT's own
// platform counts them.
#include <QColor>
#include <QFont>
#include <cstdint>

#include "annotation/LogFont.h"

QFont DialogFontOf(const LOGFONT& font);

// The font chosen in the dialog, on the LOGFONT it started from: the typeface, height, weight,
// italic, underline and strike-out that changed are taken; every other field (the character set
// among them, which a Qt font does not carry) stays as it was.
LOGFONT LogFontOf(const QFont& chosen, const LOGFONT& before);

// 0x00BBGGRR, red in the low byte.
QColor ColorOf(uint32_t colorRef);
uint32_t ColorRefOf(const QColor& color);
