/*
 * Starts GStreamer behind a once flag and keeps the outcome in statics, so later calls, from
 * whichever thread, get the first result; a failure is not tried again.
 */
#include "capture/GstRuntime.h"

#include <gst/gst.h>

#include <mutex>

bool InitGStreamer(std::string* error) {
    static std::once_flag once;
    static bool ok = false;
    static std::string reason;
    std::call_once(once, [] {
        GError* err = nullptr;
        ok = gst_init_check(nullptr, nullptr, &err);
        if (!ok) {
            reason = std::string("GStreamer could not start: ") +
                     (err != nullptr ? err->message : "unknown reason");
        }
        // Does nothing when err is still null, as after a successful start.
        g_clear_error(&err);
    });
    if (!ok && error != nullptr) {
        *error = reason;
    }
    return ok;
}

std::string GStreamerVersion() {
    gchar* text = gst_version_string();
    std::string version = text;
    g_free(text);
    return version;
}
