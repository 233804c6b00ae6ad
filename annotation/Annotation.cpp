/*
 * Moves an annotation record to and from its file and turns a time into the text of its stamp. One
 * run of field calls serves both directions, and a stamp's number picks a pattern from a fixed
 * table.
 */
#include "annotation/Annotation.h"

#include "config/Archive.h"
#include "framework/TimeFormat.h"

namespace {
// Format n is entry n - 1. The numbers are stored in records, so reordering the entries would
// change the stamps of saved annotations.
const char* const kFormats[CAnnotation::kStampFormats] = {
    "%a, %B %d, %#I:%M %p",
    "%A, %B %d, %#I:%M %p",
    "%a, %b %d, %#I:%M %p",
    "%A, %b %d, %#I:%M %p",
    "%I:%M %p %A, %#m-%#d",
    "%I:%M %p %A, %#m/%#d",
    "%I:%M %p (%#m/%#d/%y)",
    "%I:%M %p (%#m-%#d-%y)",
    "%#I:%M %p",
    "%#X %p",
    "%#x",
    "%#c %p",
};
}  // namespace

// The fields are passed without names, so their order is the file's layout: moving, adding or
// dropping one puts existing files out of step.
void CAnnotation::Serialize(CArchive& ar) {
    ar.Field(m_font.lfHeight);
    ar.Field(m_font.lfWidth);
    ar.Field(m_font.lfEscapement);
    ar.Field(m_font.lfOrientation);
    ar.Field(m_font.lfWeight);
    ar.Field(m_font.lfItalic);
    ar.Field(m_font.lfUnderline);
    ar.Field(m_font.lfStrikeOut);
    ar.Field(m_font.lfCharSet);
    ar.Field(m_font.lfOutPrecision);
    ar.Field(m_font.lfClipPrecision);
    ar.Field(m_font.lfQuality);
    ar.Field(m_font.lfPitchAndFamily);
    ar.Field(m_font.lfFaceName);
    if (ar.IsLoading()) {
        m_font.lfFaceName = FitFaceName(m_font.lfFaceName);
    }
    ar.Field(m_crText);
    ar.Field(m_strCaption);
    ar.Field(m_nCaptionH);
    ar.Field(m_nCaptionV);
    ar.Field(m_nStampH);
    ar.Field(m_nStampV);
    ar.Field(m_nStampFormat);
    ar.Field(m_strName);
    ar.Field(m_strLogo);
}

void CAnnotation::SetFontFrom(const LOGFONT& font) {
    m_font = font;
    m_font.lfFaceName = FitFaceName(font.lfFaceName);
}

std::string CAnnotation::FormatTimeStamp(std::time_t when) const {
    return FormatTimeStamp(m_nStampFormat, when);
}

std::string CAnnotation::FormatTimeStamp(int32_t format, std::time_t when) {
    // Both ends are checked before the table is indexed: 12 reads entry 11, while 0 and 13 give an
    // empty text.
    if (format < 1 || format > kStampFormats) {
        return {};
    }
    return FormatLocalTime(kFormats[format - 1], when);
}
