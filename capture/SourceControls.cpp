/*
 * Presents two different GStreamer mechanisms, colour-balance channels and a writable enum
 * property, as one list of named integer controls. SetSourceControl builds that list afresh for
 * each change, checks the value against it, then goes back to the element by whichever mechanism
 * the control came from. A control with choices is the enum property; one without is a channel.
 */
#include "capture/SourceControls.h"

#include <gst/gst.h>
#include <gst/video/colorbalance.h>

namespace {
constexpr const char* kPatternProperty = "pattern";
constexpr const char* kPatternName = "Pattern";

// Null unless the element has the property, it is an enum and it can be written. The class belongs
// to the property's description, so callers do not release it.
GEnumClass* PatternEnum(GstElement* source) {
    GParamSpec* param = g_object_class_find_property(G_OBJECT_GET_CLASS(source), kPatternProperty);
    if (param == nullptr || !G_IS_PARAM_SPEC_ENUM(param) || !(param->flags & G_PARAM_WRITABLE)) {
        return nullptr;
    }
    return G_PARAM_SPEC_ENUM(param)->enum_class;
}

// Stops at the first channel for which visit returns true and returns true then; false means no
// visit did, or the element has no colour balance. The channel list stays the element's and is not
// freed.
template <typename Visit>
bool ForEachChannel(GstElement* source, Visit visit) {
    if (!GST_IS_COLOR_BALANCE(source)) {
        return false;
    }
    GstColorBalance* balance = GST_COLOR_BALANCE(source);
    for (const GList* l = gst_color_balance_list_channels(balance); l != nullptr; l = l->next) {
        if (visit(balance, GST_COLOR_BALANCE_CHANNEL(l->data))) {
            return true;
        }
    }
    return false;
}
}  // namespace

std::vector<CaptureControl> ListControls(GstElement* source) {
    std::vector<CaptureControl> controls;
    ForEachChannel(source, [&](GstColorBalance* balance, GstColorBalanceChannel* channel) {
        CaptureControl c;
        c.name = channel->label;
        c.min = channel->min_value;
        c.max = channel->max_value;
        c.value = gst_color_balance_get_value(balance, channel);
        controls.push_back(std::move(c));
        return false;
    });
    if (GEnumClass* patterns = PatternEnum(source)) {
        CaptureControl c;
        c.name = kPatternName;
        int current = 0;
        g_object_get(source, kPatternProperty, &current, nullptr);
        for (guint i = 0; i < patterns->n_values; ++i) {
            c.choices.push_back(patterns->values[i].value_nick);
            if (patterns->values[i].value == current) {
                // The control's value is the position in the list, not the enum's number: with
                // enum numbers 0, 5 and 7 and 5 current, the value is 1 and the maximum 2.
                c.value = static_cast<int>(i);
            }
        }
        c.max = static_cast<int>(patterns->n_values) - 1;
        controls.push_back(std::move(c));
    }
    return controls;
}

bool SetSourceControl(GstElement* source, const std::string& name, int value, std::string* error) {
    for (const CaptureControl& c : ListControls(source)) {
        if (c.name != name) {
            continue;
        }
        // For the pattern the upper bound also keeps the index into the enum table below within
        // its end.
        if (value < c.min || value > c.max) {
            *error = name + " takes values from " + std::to_string(c.min) + " to " +
                     std::to_string(c.max) + ".";
            return false;
        }
        if (!c.choices.empty()) {
            // Turns the position back into the enum's number, the reverse of what ListControls
            // did.
            g_object_set(source, kPatternProperty, PatternEnum(source)->values[value].value,
                         nullptr);
            return true;
        }
        // The list entry holds no channel, so it is found again by its label. True means that the
        // channel was found and the value handed over; the element reports nothing back.
        return ForEachChannel(source, [&](GstColorBalance* balance, GstColorBalanceChannel* ch) {
            if (name != ch->label) {
                return false;
            }
            gst_color_balance_set_value(balance, ch, value);
            return true;
        });
    }
    *error = "The video source has no setting \"" + name + "\".";
    return false;
}
