#include "capture/FrameFile.h"

bool FrameToDib(const CapturedFrame& frame, CDibBMP* dib) {
    return !frame.Empty() && dib->SetDib(frame.block);
}

bool FrameToDib(CapturedFrame&& frame, CDibBMP* dib) {
    return !frame.Empty() && dib->SetDib(std::move(frame.block));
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
