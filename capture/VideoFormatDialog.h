#pragma once
// The video-format dialog without widgets: the frame sizes and colour depths the connected
// driver offers, the choice, and applying it.
#include <string>
#include <vector>

#include "capture/CaptureDriver.h"

class CVideoFormatDialog {
public:
    // Reads the offers and the current format; with no driver connected there are none.
    explicit CVideoFormatDialog(ICaptureDriver& driver);

    const std::vector<FrameSize>& Sizes() const { return m_sizes; }
    const std::vector<int>& BitCounts() const { return m_bitCounts; }
    // The list texts: "320 x 240", "24-bit colour".
    std::vector<std::string> SizeTexts() const;
    std::vector<std::string> BitCountTexts() const;

    // -1 when the current format is not among the offers.
    int m_nSize = -1;
    int m_nBitCount = -1;

    // OK: sets the chosen format on the driver. False with the driver's message in Error(),
    // and the driver keeps its format.
    bool Apply();
    const std::string& Error() const { return m_strError; }

private:
    ICaptureDriver& m_driver;
    std::vector<FrameSize> m_sizes;
    std::vector<int> m_bitCounts;
    VideoFormat m_current;
    std::string m_strError;
};

// "24-bit colour", "8-bit grey, 256 colours", "16-bit colour (5-5-5)".
std::string BitCountText(int bitCount);
