/*
 * Wraps two ways of making a GStreamer element behind one Create call. A factory holds what it
 * needs to make elements, not an element, so Create can be called again for a fresh one. The
 * caller receives the floating reference and has to take it over, usually by adding the element to
 * a bin.
 */
#include "capture/SourceFactory.h"

#include <gst/gst.h>

#include "capture/GstRuntime.h"

namespace {
class CElementSource : public CSourceFactory {
public:
    CElementSource(std::string factory, std::map<std::string, std::string> properties)
        : m_strFactory(std::move(factory)), m_properties(std::move(properties)) {}

    GstElement* Create(std::string* error) const override {
        // Must come first: no element factory can be looked up before GStreamer is initialised.
        if (!InitGStreamer(error)) {
            return nullptr;
        }
        GstElement* element = gst_element_factory_make(m_strFactory.c_str(), nullptr);
        if (element == nullptr) {
            *error = "The GStreamer element \"" + m_strFactory + "\" is not installed.";
            return nullptr;
        }
        for (const auto& [name, value] : m_properties) {
            // gst_util_set_object_arg passes over an unknown property without a word, so the name
            // is checked here to give the caller a reason. The map sets properties in order of
            // name, not in the order they were written down.
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), name.c_str()) ==
                nullptr) {
                *error = "The GStreamer element \"" + m_strFactory + "\" has no property \"" +
                         name + "\".";
                // Sinking turns the floating reference into an ordinary one, which the unref then
                // drops, freeing the half-configured element.
                gst_object_unref(gst_object_ref_sink(element));
                return nullptr;
            }
            gst_util_set_object_arg(G_OBJECT(element), name.c_str(), value.c_str());
        }
        return element;
    }

private:
    std::string m_strFactory;
    std::map<std::string, std::string> m_properties;
};

class CDeviceSource : public CSourceFactory {
public:
    explicit CDeviceSource(GstDevice* device)
        : m_pDevice(static_cast<GstDevice*>(gst_object_ref(device))) {}
    ~CDeviceSource() override { gst_object_unref(m_pDevice); }
    // The destructor drops exactly one reference; a copied object would drop it a second time.
    CDeviceSource(const CDeviceSource&) = delete;
    CDeviceSource& operator=(const CDeviceSource&) = delete;

    GstElement* Create(std::string* error) const override {
        GstElement* element = gst_device_create_element(m_pDevice, nullptr);
        if (element == nullptr) {
            // The name is a newly allocated string, freed once the message has been built from it.
            gchar* name = gst_device_get_display_name(m_pDevice);
            *error =
                std::string("No source element could be made for the device \"") + name + "\".";
            g_free(name);
        }
        return element;
    }

private:
    GstDevice* m_pDevice;
};
}  // namespace

std::shared_ptr<const CSourceFactory> MakeElementSource(
    const std::string& factory, const std::map<std::string, std::string>& properties) {
    return std::make_shared<CElementSource>(factory, properties);
}

std::shared_ptr<const CSourceFactory> MakeDeviceSource(GstDevice* device) {
    return std::make_shared<CDeviceSource>(device);
}
