/*
 * Keeps the driver's offers and current format, taken once at construction, and lets the caller
 * choose by index into those lists. Apply lays the choice over the current format, sends it to the
 * driver and reads back the result.
 */
#include "capture/VideoFormatDialog.h"

#include <algorithm>

namespace {
template <typename T>
int IndexOf(const std::vector<T>& items, const T& item) {
    const auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}
}  // namespace

std::string BitCountText(int bitCount) {
    switch (bitCount) {
        case 24:
            return "24-bit colour";
        case 8:
            return "8-bit grey, 256 colours";
        case 16:
            return "16-bit colour (5-5-5)";
        default:
            return std::to_string(bitCount) + "-bit";
    }
}

CVideoFormatDialog::CVideoFormatDialog(ICaptureDriver& driver)
    : m_driver(driver), m_sizes(driver.GetFrameSizes()), m_bitCounts(driver.GetBitCounts()) {
    // If the driver gives no format, both indices stay at -1.
    if (driver.GetVideoFormat(&m_current)) {
        m_nSize = IndexOf(m_sizes, FrameSize{m_current.header.width, m_current.header.height});
        m_nBitCount = IndexOf(m_bitCounts, static_cast<int>(m_current.header.bitCount));
    }
}

std::vector<std::string> CVideoFormatDialog::SizeTexts() const {
    std::vector<std::string> texts;
    for (const FrameSize& s : m_sizes) {
        texts.push_back(std::to_string(s.width) + " x " + std::to_string(s.height));
    }
    return texts;
}

std::vector<std::string> CVideoFormatDialog::BitCountTexts() const {
    std::vector<std::string> texts;
    for (int bits : m_bitCounts) {
        texts.push_back(BitCountText(bits));
    }
    return texts;
}

bool CVideoFormatDialog::Apply() {
    // An index outside its list, -1 included, leaves that part of the current format unchanged, so
    // a size can be applied without choosing a depth.
    VideoFormat wanted = m_current;
    if (m_nSize >= 0 && m_nSize < static_cast<int>(m_sizes.size())) {
        wanted.header.width = m_sizes[m_nSize].width;
        wanted.header.height = m_sizes[m_nSize].height;
    }
    if (m_nBitCount >= 0 && m_nBitCount < static_cast<int>(m_bitCounts.size())) {
        wanted.header.bitCount = static_cast<uint16_t>(m_bitCounts[m_nBitCount]);
    }
    if (!m_driver.SetVideoFormat(wanted)) {
        m_strError = m_driver.LastError();
        return false;
    }
    // What the driver now holds becomes the base for the next Apply; after a refusal the earlier
    // base stays.
    m_driver.GetVideoFormat(&m_current);
    m_strError.clear();
    return true;
}
