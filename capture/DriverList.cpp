/*
 * Builds the list of capture drivers: the test pattern first when wanted, then the video sources
 * GStreamer's device monitor finds, sorted and capped at kMaxDrivers. Each entry carries its
 * source factory, the raw frame sizes it can give, and the texts for the menu. A separate step
 * narrows a finished list to the chosen device, which is kept in a global under its own mutex, so
 * the choice has to be set before the list is filtered.
 */
#include "capture/DriverList.h"

#include <gst/gst.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <tuple>

#include "capture/GstRuntime.h"

namespace {
// Offered for sources that accept any size, and picked from sources that give a range.
const std::vector<FrameSize>& CommonSizes() {
    static const std::vector<FrameSize> sizes = {
        {80, 60},    {160, 120},  {320, 240},  {640, 480},   {800, 600},
        {1024, 768}, {1280, 720}, {1280, 960}, {1920, 1080},
    };
    return sizes;
}

// Reads an int field given as a number, a range or a list into [low, high] bounds or values.
bool FieldValues(const GstStructure* s, const char* field, std::vector<int>* exact, int* low,
                 int* high) {
    // A number or a list fills only exact, a range only the two bounds. List items that are not
    // plain integers are passed over, so true can come back with exact still empty.
    const GValue* v = gst_structure_get_value(s, field);
    if (v == nullptr) {
        return false;
    }
    if (G_VALUE_HOLDS_INT(v)) {
        exact->push_back(g_value_get_int(v));
        return true;
    }
    if (GST_VALUE_HOLDS_INT_RANGE(v)) {
        *low = gst_value_get_int_range_min(v);
        *high = gst_value_get_int_range_max(v);
        return true;
    }
    if (GST_VALUE_HOLDS_LIST(v)) {
        for (guint i = 0; i < gst_value_list_get_size(v); ++i) {
            const GValue* item = gst_value_list_get_value(v, i);
            if (G_VALUE_HOLDS_INT(item)) {
                exact->push_back(g_value_get_int(item));
            }
        }
        return true;
    }
    return false;
}

// Raw sizes only: the pipeline converts pixel formats, it does not decode compressed streams.
std::vector<FrameSize> DeviceSizes(GstDevice* device) {
    std::vector<FrameSize> sizes;
    GstCaps* caps = gst_device_get_caps(device);
    if (caps == nullptr) {
        return sizes;
    }
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        if (!gst_structure_has_name(s, "video/x-raw")) {
            continue;
        }
        std::vector<int> widths, heights;
        // The high bounds start below the low ones, so a field that gave numbers instead of a
        // range lets no size through the range test.
        int wLow = 0, wHigh = -1, hLow = 0, hHigh = -1;
        if (!FieldValues(s, "width", &widths, &wLow, &wHigh) ||
            !FieldValues(s, "height", &heights, &hLow, &hHigh)) {
            continue;
        }
        // One fixed size is kept even when it is not a common one. Otherwise only common sizes are
        // offered: widths 640 to 1280 with heights 480 to 720 give 640x480, 800x600 and 1280x720,
        // while 1024x768 fails on its height.
        if (widths.size() == 1 && heights.size() == 1) {
            sizes.push_back({widths[0], heights[0]});
            continue;
        }
        for (const FrameSize& common : CommonSizes()) {
            const bool wOk =
                std::find(widths.begin(), widths.end(), common.width) != widths.end() ||
                (common.width >= wLow && common.width <= wHigh);
            const bool hOk =
                std::find(heights.begin(), heights.end(), common.height) != heights.end() ||
                (common.height >= hLow && common.height <= hHigh);
            if (wOk && hOk) {
                sizes.push_back(common);
            }
        }
    }
    gst_caps_unref(caps);
    // Smallest area first, then the narrower one; the area is computed in 64 bits so the product
    // cannot overflow. Sorting also puts equal sizes side by side, which unique needs to drop a
    // size that several caps structures offer.
    std::sort(sizes.begin(), sizes.end(), [](const FrameSize& a, const FrameSize& b) {
        return std::make_tuple(int64_t{a.width} * a.height, a.width) <
               std::make_tuple(int64_t{b.width} * b.height, b.width);
    });
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

std::string DevicePath(GstDevice* device) {
    std::string path;
    GstStructure* props = gst_device_get_properties(device);
    if (props != nullptr) {
        for (const char* key :
             {"device.path", "api.v4l2.path", "object.path", "api.libcamera.path"}) {
            // The first key that holds a string wins, and the path stays empty when none does. The
            // string belongs to the structure, so it is copied before the structure is freed.
            if (const gchar* value = gst_structure_get_string(props, key)) {
                path = value;
                break;
            }
        }
        gst_structure_free(props);
    }
    return path;
}

// The element name and the path stand beside the entry as sort keys.
struct FoundDevice {
    std::string element;
    std::string path;
    DriverEntry entry;
};

std::vector<FoundDevice> MonitorDevices() {
    std::vector<FoundDevice> found;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor);
    for (GList* l = devices; l != nullptr; l = l->next) {
        GstDevice* device = GST_DEVICE(l->data);
        // An element is made here only to see that it can be made and to learn its factory's name;
        // the entry keeps the source factory, not this element.
        std::shared_ptr<const CSourceFactory> source = MakeDeviceSource(device);
        std::string error;
        GstElement* element = source->Create(&error);
        if (element == nullptr) {
            continue;  // a device without a source element cannot be connected
        }
        // Takes over a floating reference, so that the unref below balances it. The factory name
        // is copied into a string before that.
        gst_object_ref_sink(element);
        GstElementFactory* factory = gst_element_get_factory(element);
        FoundDevice d;
        d.element = factory != nullptr ? GST_OBJECT_NAME(factory) : "source";
        gst_object_unref(element);
        d.path = DevicePath(device);
        d.entry.devicePath = d.path;
        gchar* name = gst_device_get_display_name(device);
        d.entry.description = name;
        g_free(name);
        d.entry.version = d.element + " (" + GStreamerVersion() + ")";
        d.entry.source = std::move(source);
        d.entry.sizes = DeviceSizes(device);
        d.entry.settleFrames = kCameraSettleFrames;
        found.push_back(std::move(d));
    }
    // Frees the list together with the device reference each node holds, including those of
    // devices skipped above.
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
    // Sorted by element, path and description, so that the order does not hang on the order in
    // which the monitor reports the devices.
    std::sort(found.begin(), found.end(), [](const FoundDevice& a, const FoundDevice& b) {
        return std::tie(a.element, a.path, a.entry.description) <
               std::tie(b.element, b.path, b.entry.description);
    });
    return found;
}
}  // namespace

DriverEntry TestPatternDriver() {
    DriverEntry d;
    d.description = "Test Pattern";
    std::string error;
    // The entry is made even if GStreamer cannot start; its version text then says so.
    d.version = std::string("videotestsrc (") +
                (InitGStreamer(&error) ? GStreamerVersion() : "GStreamer not available") + ")";
    // Live, so frames come at the frame rate instead of as fast as a core can make them.
    d.source = MakeElementSource("videotestsrc", {{"is-live", "true"}});
    d.sizes = CommonSizes();
    // 8-bit grey and 16-bit frames let the live-video window's bit-depth check be tried.
    d.bitCounts = {24, 8, 16};
    d.settleFrames = 0;  // no sensor, nothing to settle
    return d;
}

std::vector<DriverEntry> EnumerateDrivers(bool withTestPattern) {
    std::vector<DriverEntry> drivers;
    if (withTestPattern) {
        drivers.push_back(TestPatternDriver());
    }
    std::string error;
    // Without GStreamer no devices can be looked for, so the list holds the test pattern at most.
    if (!InitGStreamer(&error)) {
        return drivers;
    }
    for (FoundDevice& d : MonitorDevices()) {
        // The test pattern counts towards the limit, so with it one device fewer fits. What is cut
        // off is the end of the sorted order.
        if (static_cast<int>(drivers.size()) >= kMaxDrivers) {
            break;
        }
        drivers.push_back(std::move(d.entry));
    }
    return drivers;
}

bool TestPatternRequested(bool flagGiven) {
    const char* env = std::getenv("TESSIVO_TEST_PATTERN");
    // The variable counts only when it is exactly "1"; "true" or "0" leaves the decision to the
    // flag.
    return flagGiven || (env != nullptr && std::string(env) == "1");
}

std::string DriverMenuText(const DriverEntry& driver) {
    return driver.description + ",   " + driver.version;
}

namespace {
// Guards g_chosen, which is written and read through the two functions below.
std::mutex g_chosenMutex;
ChosenDevice g_chosen;
}  // namespace

void SetChosenDevice(const ChosenDevice& chosen) {
    std::lock_guard lock(g_chosenMutex);
    g_chosen = chosen;
}

std::vector<DriverEntry> KeepChosenDevice(std::vector<DriverEntry> drivers) {
    std::lock_guard lock(g_chosenMutex);
    if (g_chosen.restricted) {
        // A restricted choice with an empty name removes every driver. With a name but no path,
        // all drivers of that description stay, so two cameras of the same name both remain; a
        // path narrows it to the one that matches both. Without a restriction the list passes
        // unchanged.
        std::erase_if(drivers, [](const DriverEntry& d) {
            return g_chosen.name.empty() || d.description != g_chosen.name ||
                   (!g_chosen.path.empty() && d.devicePath != g_chosen.path);
        });
    }
    return drivers;
}
