#pragma once
// A grabbed frame as a CDibBMP and as a file.
#include <string>

#include "capture/CapturedFrame.h"
#include "capture/PreviewFrame.h"
#include "imaging/DibBMP.h"

// False when the frame holds no image. The second form takes the frame's block over.
bool FrameToDib(const CapturedFrame& frame, CDibBMP* dib);
bool FrameToDib(CapturedFrame&& frame, CDibBMP* dib);
// A preview frame as a 24-bit DIB.
bool FrameToDib(const CPreviewFrame& frame, CDibBMP* dib);
// A BMP file (with its "BM" file header) whatever the name ends in; false with the reason.
bool SaveFrameAsDib(const CapturedFrame& frame, const std::string& path, std::string* error);
