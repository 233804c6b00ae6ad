#pragma once
// Drivers on real GStreamer sources that stand in for cameras: one that offers a single size,
// one that stops after some frames (a camera unplugged), one whose device does not exist.
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "capture/DriverList.h"
#include "capture/GstRuntime.h"

class CBinSource : public CSourceFactory {
public:
    explicit CBinSource(std::string description) : m_strDescription(std::move(description)) {}
    GstElement* Create(std::string* error) const override {
        GError* err = nullptr;
        InitGStreamer(error);
        GstElement* bin = gst_parse_bin_from_description(m_strDescription.c_str(), TRUE, &err);
        if (bin == nullptr) {
            *error = err != nullptr ? err->message : "no bin";
        }
        g_clear_error(&err);
        return bin;
    }

private:
    std::string m_strDescription;
};

// A live 320 x 240 test pattern whose frames carry their number, from 1, in their first four
// bytes (the top-left pixels), so a test can tell which of the device's frames it was given.
class CNumberedSource : public CSourceFactory {
public:
    // The device's own layout: BGR, or BGRx for one whose frames go to the window as they are.
    explicit CNumberedSource(std::string format = "BGR") : m_strFormat(std::move(format)) {}

    GstElement* Create(std::string* error) const override {
        CBinSource bin("videotestsrc is-live=true ! video/x-raw,format=" + m_strFormat +
                       ",width=320,height=240 ! identity name=numbering");
        GstElement* element = bin.Create(error);
        if (element == nullptr) {
            return nullptr;
        }
        GstElement* identity = gst_bin_get_by_name(GST_BIN(element), "numbering");
        GstPad* pad = gst_element_get_static_pad(identity, "src");
        // Each start of the device numbers on a streaming thread of its own.
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &CNumberedSource::Number,
                          new std::atomic<uint32_t>(0),
                          [](gpointer n) { delete static_cast<std::atomic<uint32_t>*>(n); });
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &CBufferCount::Seen,
                          new std::shared_ptr<CBufferCount>(m_pBuffers), [](gpointer c) {
                              delete static_cast<std::shared_ptr<CBufferCount>*>(c);
                          });
        gst_object_unref(pad);
        gst_object_unref(identity);
        return element;
    }

    // The number a frame carries.
    static uint32_t NumberOf(const CapturedFrame& frame) {
        const auto& h = frame.format.header;
        const uint8_t* top =
            frame.Rows() + std::size_t(h.height - 1) * DibRowBytes(h.width, h.bitCount);
        uint32_t n = 0;
        std::memcpy(&n, top, sizeof n);
        return n;
    }

    // How many of the device's frame buffers exist: in use, or kept by a pool for reuse.
    int BuffersAlive() const { return m_pBuffers->Alive(); }

private:
    // Counts the distinct buffers the device made that are not freed yet; a pool's buffers come
    // round again and are counted once.
    class CBufferCount : public std::enable_shared_from_this<CBufferCount> {
    public:
        static GstPadProbeReturn Seen(GstPad*, GstPadProbeInfo* info, gpointer self) {
            auto& count = **static_cast<std::shared_ptr<CBufferCount>*>(self);
            GstBuffer* buffer = gst_pad_probe_info_get_buffer(info);
            std::lock_guard lock(count.m_mutex);
            if (count.m_alive.insert(buffer).second) {
                // The count may be gone by the time the buffer is freed.
                gst_mini_object_weak_ref(GST_MINI_OBJECT(buffer), &CBufferCount::Freed,
                                         new std::weak_ptr<CBufferCount>(count.weak_from_this()));
            }
            return GST_PAD_PROBE_OK;
        }
        int Alive() const {
            std::lock_guard lock(m_mutex);
            return static_cast<int>(m_alive.size());
        }

    private:
        static void Freed(gpointer data, GstMiniObject* buffer) {
            std::unique_ptr<std::weak_ptr<CBufferCount>> weak(
                static_cast<std::weak_ptr<CBufferCount>*>(data));
            if (auto count = weak->lock()) {
                std::lock_guard lock(count->m_mutex);
                count->m_alive.erase(buffer);
            }
        }
        mutable std::mutex m_mutex;
        std::set<const void*> m_alive;
    };

    static GstPadProbeReturn Number(GstPad*, GstPadProbeInfo* info, gpointer counter) {
        GstBuffer* buffer = gst_buffer_make_writable(gst_pad_probe_info_get_buffer(info));
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
        const uint32_t n = ++*static_cast<std::atomic<uint32_t>*>(counter);
        gst_buffer_fill(buffer, 0, &n, sizeof n);
        return GST_PAD_PROBE_OK;
    }

    std::string m_strFormat;
    std::shared_ptr<CBufferCount> m_pBuffers = std::make_shared<CBufferCount>();
};

inline DriverEntry CameraDriver(std::shared_ptr<const CSourceFactory> source,
                                std::vector<FrameSize> sizes = {{320, 240}}) {
    DriverEntry d;
    d.description = "Camera";
    d.version = "test";
    d.source = std::move(source);
    d.sizes = std::move(sizes);
    return d;
}

// True when the frame's pixel bytes are not all the same.
inline bool HasPicture(const CapturedFrame& frame) {
    const uint8_t* rows = frame.Rows();
    const uint8_t* end = frame.block.data() + frame.block.size();
    return rows < end && std::any_of(rows, end, [&](uint8_t b) { return b != rows[0]; });
}
