/*
 * Describes the main menu, its extra keys and two popup menus as plain data: entries pair a
 * command id with a label, and no command is carried out here. Each public function builds its
 * list on the first call and then hands out the same constant object. The lists share ids, so one
 * command can appear in several menus under different labels, and the Image Size submenu comes
 * from one helper used by two of them.
 */
#include "resources/MenuResource.h"

#include "resources/ResourceIds.h"

namespace {
// The Video menu's and the live-video window's Image Size entries.
MenuItem ImageSizeMenu() {
    using namespace ids;
    // Returned by value, so each menu that includes it holds its own copy, and a size added here
    // turns up in both. Customize has the same id as Video Format, so the main menu and the
    // live-video popup each contain ID_VIDEO_FORMAT twice; a search by id has to expect two
    // entries.
    return MenuItem::Popup("&Image Size", {
                                              {ID_SIZE_80X60, "&80 X 60", {}},
                                              {ID_SIZE_160X120, "&160 X 120", {}},
                                              {ID_SIZE_320X240, "&320 X 240", {}},
                                              {ID_SIZE_640X480, "&640 X 480", {}},
                                              MenuItem::Separator(),
                                              {ID_VIDEO_FORMAT, "&Customize...", {}},
                                          });
}
}  // namespace

// The order of the top-level menus matters: one inserted before Video would move it from index 3
// to 4, and the fourth menu, which is to receive the capture drivers, would then be a different
// one.
const std::vector<MenuItem>& MainMenu() {
    using namespace ids;
    using M = MenuItem;
    // Initialised once even if several threads make the first call together. In a label, & marks
    // the mnemonic letter and the text after the tab names the shortcut.
    static const std::vector<MenuItem> menu = {
        M::Popup("&File",
                 {
                     {ID_FILE_OPEN, "&Open...\tCtrl+O", {}},
                     {ID_FILE_SAVE, "&Save\tCtrl+S", {}},
                     {ID_FILE_SAVE_AS, "Save &As...", {}},
                     M::Separator(),
                     {ID_APP_EXIT, "E&xit", {}},
                 }),
        M::Popup("&Edit",
                 {
                     {ID_EDIT_TRANSFERS, "&Transfers...", {}},
                     {ID_EDIT_SCHEDULES, "&Schedules...", {}},
                     {ID_EDIT_ANNOTATIONS, "&Annotations...", {}},
                 }),
        M::Popup("&View",
                 {
                     {ID_VIEW_TOOLBAR, "&Toolbar", {}},
                     {ID_VIEW_SCHEDULE_BAR, "Sc&hedule Bar", {}},
                     {ID_VIEW_ACTIVITY_LOG, "&Activity Log", {}},
                 }),
        // The capture drivers are appended to this (the fourth) menu when they are found.
        M::Popup("V&ideo",
                 {
                     {ID_VIDEO_FORMAT, "Video &Format...", {}},
                     {ID_VIDEO_SOURCE, "Video &Source...", {}},
                     ImageSizeMenu(),
                     M::Popup("&Preview",
                              {
                                  {ID_PREVIEW_STOP, "&Stop", {}},
                                  {ID_PREVIEW_SLOW, "S&low", {}},
                                  {ID_PREVIEW_MEDIUM, "&Medium", {}},
                                  {ID_PREVIEW_LIVE, "&Live", {}},
                              }),
                 }),
        M::Popup("&Capture",
                 {
                     {ID_CAPTURE_SINGLE_FRAME, "Single &Frame\tCtrl+F", {}},
                 }),
        M::Popup("&Transfer",
                 {
                     {ID_CAPTURE_AND_SEND, "&Capture and Send", {}},
                     {ID_START_SEND, "S&tart Send\tCtrl+G", {}},
                     {ID_STOP_SEND, "St&op Send\tCtrl+Q", {}},
                     M::Popup("Set &Delay",
                              {
                                  {ID_DELAY_NONE, "&No Delay", {}},
                                  {ID_DELAY_HALF_SECOND, "1/2 &Second", {}},
                                  {ID_DELAY_1_SECOND, "&1 Second", {}},
                                  {ID_DELAY_2_SECONDS, "&2 Seconds", {}},
                                  {ID_DELAY_3_SECONDS, "&3 Seconds", {}},
                                  {ID_DELAY_4_SECONDS, "&4 Seconds", {}},
                                  {ID_DELAY_5_SECONDS, "&5 Seconds", {}},
                                  {ID_DELAY_5_MINUTES, "&5 Minutes", {}},
                              }),
                 }),
        M::Popup("&Options",
                 {
                     {ID_OPTIONS_NETWORK, "&Network...\tCtrl+N", {}},
                     {ID_OPTIONS_CUSTOMIZE, "C&ustomize...", {}},
                 }),
        M::Popup("&Window",
                 {
                     {ID_WINDOW_CASCADE, "&Cascade", {}},
                     {ID_WINDOW_TILE, "&Tile", {}},
                     {ID_WINDOW_ARRANGE, "&Arrange Icons", {}},
                 }),
        M::Popup("&Help",
                 {
                     {ID_HELP_TOPICS, "&Help Topics...", {}},
                     {ID_HELP_HOME_PAGE, "Brenlo &Home Page", {}},
                     M::Separator(),
                     {ID_APP_ABOUT, "&About Tessivo...", {}},
                 }),
    };
    // The reference stays valid until static objects are destroyed at exit. The list is const, so
    // entries found at run time have to go into something built from it.
    return menu;
}

// Keys for commands that have no entry in the menus of this file, so no label names them. The
// shortcuts written in MainMenu's labels, such as Ctrl+O, are not repeated here.
const std::vector<Accelerator>& MainAccelerators() {
    static const std::vector<Accelerator> keys = {
        {ids::ID_HELP, "F1"},
        {ids::ID_CONTEXT_HELP, "Shift+F1"},
        {ids::ID_FILE_PRINT, "Ctrl+P"},
    };
    return keys;
}

// Takes its ids from the main menu but words some labels differently: ID_START_SEND is "Start
// Send" there and "Start Cont. Capture and Send" here. A label is therefore no key to a command;
// the id is. These labels carry no shortcut text.
const std::vector<MenuItem>& VideoPopupMenu() {
    using namespace ids;
    static const std::vector<MenuItem> menu = {
        {ID_FILE_OPEN, "&Open...", {}},
        {ID_CAPTURE_SINGLE_FRAME, "Capture Single &Frame", {}},
        {ID_CAPTURE_AND_SEND, "&Capture and Send", {}},
        {ID_START_SEND, "&Start Cont. Capture and Send", {}},
        {ID_STOP_SEND, "S&top Cont. Capture and Send", {}},
        ImageSizeMenu(),
        {ID_VIDEO_FORMAT, "Video &Format...", {}},
        {ID_VIDEO_SOURCE, "Video &Source...", {}},
    };
    return menu;
}

// Shares only Save As with the main menu; the caption, send and actual-size commands are offered
// in no other list here, so removing one from this list takes it out of the menus altogether.
const std::vector<MenuItem>& PhotoViewPopupMenu() {
    using namespace ids;
    using M = MenuItem;
    static const std::vector<MenuItem> menu = {
        {ID_FILE_SAVE_AS, "Save &As...", {}},
        M::Separator(),
        {ID_ADD_CAPTION, "Add &Caption/Time Stamp...", {}},
        {ID_SEND_SNAPPED_IMAGE, "&Send Snapped Image", {}},
        M::Separator(),
        {ID_VIEW_ACTUAL_SIZE, "&View Actual Size", {}},
    };
    return menu;
}
