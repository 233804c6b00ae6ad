/*
 * Builds CDibBMP images from grabbed and preview frames and writes a grabbed frame to a BMP file.
 * A grabbed frame already carries a whole DIB block, which is passed on as it is; a preview
 * frame's top-down 32-bit rows are repacked here into bottom-up 24-bit ones. Saving uses the
 * copying form, so the caller's frame stays usable.
 */
#include "capture/FrameFile.h"

#include <algorithm>

#include "capture/FrameConvert.h"

bool FrameToDib(const CapturedFrame& frame, CDibBMP* dib) {
    return !frame.Empty() && dib->SetDib(frame.block);
}

bool FrameToDib(CapturedFrame&& frame, CDibBMP* dib) {
    return !frame.Empty() && dib->SetDib(std::move(frame.block));
}

bool FrameToDib(const CPreviewFrame& frame, CDibBMP* dib) {
    const VideoFormat format = MakeVideoFormat(frame.Width(), frame.Height(), 24);
    const size_t rowBytes = DibRowBytes(frame.Width(), 24);
    DibBlock block(40 + static_cast<size_t>(format.header.imageSize), 0);
    const auto header = format.ToBytes();
    std::copy(header.begin(), header.begin() + 40, block.begin());
    for (int y = 0; y < frame.Height(); ++y) {
        const uint8_t* src = frame.Pixels() + static_cast<size_t>(y) * frame.Stride();
        // The first source row lands last: at 320 x 240 it starts at byte 40 + 239 * 960 = 229480.
        uint8_t* row = block.data() + 40 + (frame.Height() - 1 - y) * rowBytes;
        DropFourthBytes(src, frame.Width(), row);
    }
    return frame.Width() > 0 && frame.Height() > 0 && dib->SetDib(std::move(block));
}

bool SaveFrameAsDib(const CapturedFrame& frame, const std::string& path, std::string* error) {
    CDibBMP dib;
    if (!FrameToDib(frame, &dib)) {
        *error = "No frame has been grabbed.";
        return false;
    }
    if (!dib.Save(path, kDibFileBmp)) {
        *error = "The frame could not be written to " + path + ".";
        return false;
    }
    return true;
}
