/*
 * Looks up the program's texts by numeric id in one fixed table. LoadString returns the entry
 * whole, and LoadCommandPrompt builds on it, cutting a command's entry at its line break into a
 * status-bar prompt and a tooltip. An id without an entry is no error: it yields empty texts, so a
 * caller that must tell a missing entry apart has to test for that.
 */
#include "resources/StringTable.h"

#include <map>

#include "resources/ResourceIds.h"

namespace {
// The map is a local static, built on the first call and kept until the program ends. A lookup
// made while other static objects are being set up therefore still finds it complete.
const std::map<int, std::string>& Table() {
    using namespace ids;
    // Each id may appear once, since the map keeps a single entry per key. Text before the line
    // break is the prompt and text after it the tooltip; an entry without a break, such as the
    // image sizes, has a prompt only.
    static const std::map<int, std::string> table = {
        {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
        {ID_FILE_OPEN, "Open an existing image file\nOpen"},
        {ID_FILE_SAVE, "Save the active image\nSave"},
        {ID_FILE_SAVE_AS, "Save the active image under a new name\nSave As"},
        {ID_APP_EXIT, "Quit the application\nExit"},
        {ID_EDIT_TRANSFERS, "Create and change transfers\nTransfers"},
        {ID_EDIT_SCHEDULES, "Create and change schedules\nSchedules"},
        {ID_EDIT_ANNOTATIONS, "Create and change annotations\nAnnotations"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle Toolbar"},
        {ID_VIEW_SCHEDULE_BAR, "Show or hide the schedule bar\nToggle Schedule Bar"},
        {ID_VIEW_ACTIVITY_LOG, "Show the activity log as it grows\nActivity Log"},
        {ID_VIDEO_FORMAT, "Customize Video size and quality\nFormat video"},
        {ID_VIDEO_SOURCE, "Select Video Input Device\nSelect Video Source"},
        {ID_SIZE_80X60, "Change image size to 80 x 60"},
        {ID_SIZE_160X120, "Change image size to 160 x 120"},
        {ID_SIZE_320X240, "Change image size to 320 x 240"},
        {ID_SIZE_640X480, "Change image size to 640 x 480"},
        {ID_PREVIEW_STOP, "Freeze video output\nFreeze video output"},
        {ID_PREVIEW_SLOW, "View video at 1 frame per second"},
        {ID_PREVIEW_MEDIUM, "View video at 15 frames per second"},
        {ID_PREVIEW_LIVE, "View Live Video"},
        {ID_CAPTURE_CONTINUOUS, "Capture and Send images continuously"},
        {ID_CAPTURE_SINGLE_FRAME, "Capture and display a single frame\nCapture single frame"},
        {ID_CAPTURE_AND_SEND, "Snap and Send an Image\nSnap and Send"},
        {ID_START_SEND, "Start Sending Continuously\nSend Continuous"},
        {ID_STOP_SEND, "Stop Sending Continuously\nStop Continuous Send"},
        {ID_DELAY_NONE, "Do not delay continuous send"},
        {ID_DELAY_HALF_SECOND, "Delay Continuous Send For 1/2 Second Between Sends"},
        {ID_DELAY_1_SECOND, "Delay Continuous Send For 1 Second Between Sends"},
        {ID_DELAY_2_SECONDS, "Delay Continuous Send For 2 Seconds Between Sends"},
        {ID_DELAY_3_SECONDS, "Delay Continuous Send For 3 Seconds Between Sends"},
        {ID_DELAY_4_SECONDS, "Delay Continuous Send For 4 Seconds Between Sends"},
        {ID_DELAY_5_SECONDS, "Delay Continuous Send For 5 Seconds Between Sends"},
        {ID_DELAY_5_MINUTES, "Delay Continuous Send For 5 Minutes Between Sends"},
        {ID_VIEW_ACTUAL_SIZE, "View Actual Image Size"},
        {ID_ZOOM_IN, "Increase image size"},
        {ID_ZOOM_OUT, "Decrease image size"},
        {ID_ADD_CAPTION, "Draw the annotation on the image\nAdd Caption"},
        {ID_SEND_SNAPPED_IMAGE, "Send this image with the current transfer\nSend Snapped Image"},
        {ID_OPTIONS_NETWORK, "Choose a network or a dial-up connection\nNetwork"},
        {ID_OPTIONS_CUSTOMIZE, "Customizes the Video window and toolbar"},
        {ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons"},
        {ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
        {ID_WINDOW_TILE, "Arrange windows as non-overlapping tiles\nTile Windows"},
        {ID_HELP_TOPICS, "List Help topics\nHelp Topics"},
        {ID_HELP_TOOLBAR, "Open the help pages\nHelp"},
        {ID_HELP_HOME_PAGE, "Open the Brenlo home page\nBrenlo Home Page"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_HELP, "Open the help pages\nHelp"},
        {ID_CONTEXT_HELP, "Open the help pages\nHelp"},
        {ID_HELP_INDEX, "List Help topics\nHelp Index"},
        {ID_DEFAULT_HELP, "Open the help pages\nHelp"},
    };
    return table;
}
}  // namespace

// Returns a copy, so the caller may change or keep the text without touching the table. The line
// break of a command's entry is still in it.
std::string LoadString(int id) {
    const auto& table = Table();
    auto it = table.find(id);
    return it == table.end() ? std::string() : it->second;
}

// For ID_FILE_SAVE the entry "Save the active image\nSave" has its break at position 21: the first
// 21 characters become the prompt and the text from position 22, "Save", the tooltip. Only the
// first break splits; a later one would stay in the tooltip.
CommandPrompt LoadCommandPrompt(int id) {
    const std::string text = LoadString(id);
    const auto split = text.find('\n');
    // Without a break the whole text is the prompt and the tooltip is empty. An unknown id also
    // ends here, with both empty.
    if (split == std::string::npos) {
        return {text, {}};
    }
    return {text.substr(0, split), text.substr(split + 1)};
}
