/*
 * Holds the order of the toolbar buttons and, separately, each button's label and picture name.
 * The command id links the two: a caller walks ToolbarButtons and asks for the label and picture
 * of each id that is not 0.
 */
#include "resources/ToolbarResource.h"

#include <map>

#include "resources/ResourceIds.h"

namespace {
struct Button {
    const char* label;
    const char* picture;
};

const std::map<int, Button>& Buttons() {
    using namespace ids;
    // A command added to ToolbarButtons needs an entry here too, or its label and picture path
    // come back empty.
    static const std::map<int, Button> buttons = {
        {ID_FILE_OPEN, {"Open", "open"}},
        {ID_FILE_SAVE, {"Save", "save"}},
        {ID_EDIT_SCHEDULES, {"Schedule", "schedules"}},
        {ID_EDIT_TRANSFERS, {"Transfer", "transfers"}},
        {ID_EDIT_ANNOTATIONS, {"Annotate", "annotations"}},
        {ID_CAPTURE_SINGLE_FRAME, {"Grab", "grab"}},
        {ID_CAPTURE_AND_SEND, {"Send", "send"}},
        {ID_START_SEND, {"Start", "start"}},
        {ID_STOP_SEND, {"Stop", "stop"}},
        {ID_OPTIONS_NETWORK, {"Network", "network"}},
        {ID_HELP_TOOLBAR, {"Help", "help"}},
    };
    return buttons;
}
}  // namespace

const std::vector<int>& ToolbarButtons() {
    using namespace ids;
    static const std::vector<int> items = {
        ID_FILE_OPEN,
        ID_FILE_SAVE,
        0,
        ID_EDIT_SCHEDULES,
        ID_EDIT_TRANSFERS,
        ID_EDIT_ANNOTATIONS,
        0,
        ID_CAPTURE_SINGLE_FRAME,
        ID_CAPTURE_AND_SEND,
        ID_START_SEND,
        ID_STOP_SEND,
        0,
        ID_OPTIONS_NETWORK,
        ID_HELP_TOOLBAR,
    };
    return items;
}

std::string ToolbarLabel(int id) {
    const auto it = Buttons().find(id);
    return it == Buttons().end() ? std::string() : it->second.label;
}

std::string ToolbarPicture(int id, int size) {
    const auto it = Buttons().find(id);
    if (it == Buttons().end()) {
        return {};
    }
    // ID_FILE_OPEN at size 32 gives ":/pictures/toolbar/open-32.png". The size goes into the name
    // unchecked, so a picture of that size must exist among the registered resources.
    return ":/pictures/toolbar/" + std::string(it->second.picture) + "-" + std::to_string(size) +
           ".png";
}
