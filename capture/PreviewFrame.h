#pragma once
// One frame for the live-video window: 32-bit pixels (blue, green, red, unused byte), rows
// top-down, in the very buffer the stream produced. Shared and never written: the window keeps
// a reference until a newer frame supersedes it, and the buffer goes back to the stream then.
// A window that keeps its picture while no frames come holds a copy instead.
#include <cstdint>
#include <memory>

typedef struct _GstSample GstSample;

class CPreviewFrame;
using PreviewFrameRef = std::shared_ptr<const CPreviewFrame>;

class CPreviewFrame {
public:
    // Takes its own reference on the sample and maps the buffer for reading (no copy); null
    // when the sample holds no 32-bit frame.
    static PreviewFrameRef FromSample(GstSample* sample, uint64_t sequence);
    ~CPreviewFrame();
    CPreviewFrame(const CPreviewFrame&) = delete;
    CPreviewFrame& operator=(const CPreviewFrame&) = delete;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Stride() const { return m_nStride; }
    const uint8_t* Pixels() const { return m_pPixels; }
    // Counts the preview frames of one connection; a later frame has a higher number.
    uint64_t Sequence() const { return m_nSequence; }
    // The GStreamer sample whose buffer holds the pixels.
    GstSample* Sample() const { return m_pSample; }
    // The buffer is one of a pool's, which can free none of its buffers while one is held.
    bool FromPool() const;
    // The same frame in a buffer of its own; null when there is no memory for it.
    PreviewFrameRef Copy() const;

private:
    struct Mapping;
    CPreviewFrame() = default;

    GstSample* m_pSample = nullptr;
    std::unique_ptr<Mapping> m_pMapping;
    const uint8_t* m_pPixels = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nStride = 0;
    uint64_t m_nSequence = 0;
};
