#pragma once
// The picture the Annotation dialog's preview draws on: the live video's latest frame. The
// application implements it on the live-video window; without one the preview uses a sample.
class CDibBMP;

class ICurrentFrame {
public:
    virtual ~ICurrentFrame() = default;
    // A copy of the latest frame; false when there is none (no driver connected).
    virtual bool GetCurrentFrame(CDibBMP& frame) = 0;
};
