#pragma once
// An annotation: a caption in a font and colour, a time stamp in one of twelve formats, each at
// one of nine places, and a logo picture. One record per file in the annotation folder.
#include <cstdint>
#include <ctime>
#include <string>

#include "annotation/LogFont.h"

class CArchive;

class CAnnotation {
public:
    uint32_t m_crText = 0;  // 0x00BBGGRR, red in the low byte
    LOGFONT m_font = SystemFont();
    std::string m_strCaption;
    int32_t m_nCaptionH = 0;  // 0 left, 1 centre, 2 right
    int32_t m_nCaptionV = 0;  // 0 top, 1 centre, 2 bottom
    int32_t m_nStampH = 0;
    int32_t m_nStampV = 0;
    int32_t m_nStampFormat = 0;  // 0: no time stamp; 1 to 12: a format
    std::string m_strName = "Untitled";
    std::string m_strLogo;  // a ".bmp" or ".ico" path, or empty
    // Not stored: the file this record was loaded from or last stored to, in its folder; empty
    // for a record that has none yet (see config/RecordLoader.h).
    std::string m_strFileName;

    // Walks the file's field list. A face name longer than a LOGFONT holds is cut to fit.
    void Serialize(CArchive& ar);

    // The font becomes a copy of the given one, its face name cut to fit.
    void SetFontFrom(const LOGFONT& font);
    const LOGFONT& GetFont() const { return m_font; }

    uint32_t GetTextColor() const { return m_crText; }
    void SetTextColor(uint32_t value) { m_crText = value; }
    std::string GetCaption() const { return m_strCaption; }
    void SetCaption(const std::string& value) { m_strCaption = value; }
    int32_t GetCaptionH() const { return m_nCaptionH; }
    void SetCaptionH(int32_t value) { m_nCaptionH = value; }
    int32_t GetCaptionV() const { return m_nCaptionV; }
    void SetCaptionV(int32_t value) { m_nCaptionV = value; }
    int32_t GetStampH() const { return m_nStampH; }
    void SetStampH(int32_t value) { m_nStampH = value; }
    int32_t GetStampV() const { return m_nStampV; }
    void SetStampV(int32_t value) { m_nStampV = value; }
    int32_t GetStampFormat() const { return m_nStampFormat; }
    void SetStampFormat(int32_t value) { m_nStampFormat = value; }
    std::string GetName() const { return m_strName; }
    void SetName(const std::string& value) { m_strName = value; }
    std::string GetLogo() const { return m_strLogo; }
    void SetLogo(const std::string& value) { m_strLogo = value; }

    // The time stamp of the record's format at that local time, with English names; empty for
    // format 0 and any number outside 1 to 12.
    std::string FormatTimeStamp(std::time_t when) const;
    static std::string FormatTimeStamp(int32_t format, std::time_t when);
    static constexpr int32_t kStampFormats = 12;
};
