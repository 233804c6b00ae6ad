/*
 * Wraps a BGRx sample as a preview frame whose pixels are read in place, without copying. The
 * frame holds a reference to the sample and keeps its buffer mapped for its whole life, so the
 * pixel pointer stays valid until the destructor. Copy gives a frame with memory of its own under
 * the same sequence number.
 */
#include "capture/PreviewFrame.h"

#include <gst/gst.h>
#include <gst/video/video.h>

struct CPreviewFrame::Mapping {
    GstVideoFrame frame;
};

PreviewFrameRef CPreviewFrame::FromSample(GstSample* sample, uint64_t sequence) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx) {
        return nullptr;
    }
    std::shared_ptr<CPreviewFrame> frame(new CPreviewFrame());
    frame->m_pMapping = std::make_unique<Mapping>();
    if (!gst_video_frame_map(&frame->m_pMapping->frame, &info, buffer, GST_MAP_READ)) {
        // Dropped so that the destructor does not unmap a frame that was never mapped.
        frame->m_pMapping.reset();
        return nullptr;
    }
    frame->m_pSample = gst_sample_ref(sample);
    const GstVideoFrame& mapped = frame->m_pMapping->frame;
    frame->m_pPixels = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
    frame->m_nStride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0);
    frame->m_nWidth = GST_VIDEO_FRAME_WIDTH(&mapped);
    frame->m_nHeight = GST_VIDEO_FRAME_HEIGHT(&mapped);
    frame->m_nSequence = sequence;
    return frame;
}

CPreviewFrame::~CPreviewFrame() {
    if (m_pMapping != nullptr) {
        // Unmapped before the sample goes, since that reference may be the last one keeping the
        // buffer alive.
        gst_video_frame_unmap(&m_pMapping->frame);
    }
    if (m_pSample != nullptr) {
        gst_sample_unref(m_pSample);
    }
}

bool CPreviewFrame::FromPool() const {
    // Set while the buffer is out of its pool; only its last reference clears it.
    return gst_sample_get_buffer(m_pSample)->pool != nullptr;
}

PreviewFrameRef CPreviewFrame::Copy() const {
    // A deep copy, because a plain buffer copy may share the original's memory.
    GstBuffer* copy = gst_buffer_copy_deep(gst_sample_get_buffer(m_pSample));
    if (copy == nullptr) {
        return nullptr;
    }
    GstSample* sample = gst_sample_new(copy, gst_sample_get_caps(m_pSample), nullptr, nullptr);
    // The sample holds its own reference to the buffer, as the new frame does to the sample below.
    gst_buffer_unref(copy);
    PreviewFrameRef frame = FromSample(sample, m_nSequence);
    gst_sample_unref(sample);
    return frame;
}
