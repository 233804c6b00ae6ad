#pragma once
// An annotation's LOGFONT as a Qt font, and text measured the way the layout needs it. Needs a
// QGuiApplication (any platform plugin, "offscreen" included); safe on any thread.
#include <QFont>
#include <QString>
#include <string>

#include "annotation/AnnotationLayout.h"
#include "annotation/LogFont.h"

// The typeface through fontconfig ("Arial" gives its metric-compatible Liberation face), the
// height (negative: character height in pixels; positive: cell height, ascent plus descent;
// 0: kDefaultFontPixels), weight (0: normal), italic, underline and strike-out.
QFont FontFromLogFont(const LOGFONT& font);
inline constexpr int kDefaultFontPixels = 16;

// Width of the text and the font's line height.
TextExtent MeasureText(const QFont& font, const QString& text);

// The bytes of a record's text: UTF-8 when they are valid UTF-8, else Latin-1, so that an 8-bit
// text from an older file still shows every character.
QString TextFromBytes(const std::string& bytes);
