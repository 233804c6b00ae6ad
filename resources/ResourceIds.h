/*
 * Gives one number to each command, window, bar, dialog, control, string and timer that the
 * program refers to by id. The values form several separate sets, and the same number may occur in
 * two of them, so an id means something only together with the kind of thing it names. Command ids
 * also serve as keys of the string table and of the toolbar button table, so two commands must not
 * share a value. No constant here is 0, which the toolbar's button list uses for a separator.
 */
#pragma once
// Numeric ids of commands, windows, bars, dialogs and pictures.

namespace ids {
// Resources
constexpr int IDR_MAINFRAME = 120;    // main menu, accelerators, large toolbar
constexpr int IDR_TESSIVOTYPE = 121;  // still-image document template
constexpr int IDR_VIDEO_POPUP = 153;
constexpr int IDI_TESSIVO = 168;
constexpr int IDR_PHOTOVIEW_POPUP = 203;
constexpr int IDB_SPLASH = 254;
constexpr int IDR_SMALLBAR = 262;  // small and text-button toolbars
constexpr int IDI_NETWORK = 171;

// Dialog templates
constexpr int IDD_ABOUTBOX = 100;
// Equal to ID_OPTIONS_NETWORK, the command. One numbers a dialog template and the other a menu or
// toolbar command, so they must not end up as keys of the same table.
constexpr int IDD_NETWORK = 218;
constexpr int IDD_OPTIONS = 266;

// File
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT = 57607;  // Ctrl+P
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_APP_EXIT = 57665;

// Edit
constexpr int ID_EDIT_ANNOTATIONS = 174;
constexpr int ID_EDIT_TRANSFERS = 176;
constexpr int ID_EDIT_SCHEDULES = 241;

// View
constexpr int ID_VIEW_TOOLBAR = 189;
constexpr int ID_VIEW_SCHEDULE_BAR = 32841;
constexpr int ID_VIEW_ACTIVITY_LOG = 32902;

// Video
constexpr int ID_VIDEO_SOURCE = 32853;
constexpr int ID_VIDEO_FORMAT = 32855;
constexpr int ID_SIZE_80X60 = 32804;
constexpr int ID_SIZE_160X120 = 32805;
constexpr int ID_SIZE_320X240 = 32806;
constexpr int ID_SIZE_640X480 = 32807;
constexpr int ID_PREVIEW_STOP = 32871;
constexpr int ID_PREVIEW_SLOW = 32872;
constexpr int ID_PREVIEW_MEDIUM = 32873;
constexpr int ID_PREVIEW_LIVE = 32874;
// The range includes both ends: 32884 to 32893 makes ten ids, and the driver at index n has 32884
// + n. The next value, 32894, is ID_CAPTURE_AND_SEND, so the range cannot grow upwards without
// giving an eleventh driver that command's id.
constexpr int ID_DRIVER_FIRST = 32884;  // one entry per driver, up to ten
constexpr int ID_DRIVER_LAST = 32893;
constexpr int ID_CAPTURE_CONTINUOUS = 32800;

// Capture and Transfer
constexpr int ID_CAPTURE_SINGLE_FRAME = 32784;
constexpr int ID_CAPTURE_AND_SEND = 32894;
constexpr int ID_START_SEND = 32796;
constexpr int ID_STOP_SEND = 32798;
// The ids do not follow the length of the delay throughout. From 1 to 5 seconds the id is 32809
// plus the seconds, but 32809 itself is half a second, 32815 is no delay and 32816 is five
// minutes, so a delay cannot be computed from the id alone.
constexpr int ID_DELAY_HALF_SECOND = 32809;
constexpr int ID_DELAY_1_SECOND = 32810;
constexpr int ID_DELAY_2_SECONDS = 32811;
constexpr int ID_DELAY_3_SECONDS = 32812;
constexpr int ID_DELAY_4_SECONDS = 32813;
constexpr int ID_DELAY_5_SECONDS = 32814;
constexpr int ID_DELAY_NONE = 32815;
constexpr int ID_DELAY_5_MINUTES = 32816;

// Still image
constexpr int ID_VIEW_ACTUAL_SIZE = 32817;
constexpr int ID_ZOOM_IN = 32828;
constexpr int ID_ZOOM_OUT = 32829;
constexpr int ID_ADD_CAPTION = 32849;
constexpr int ID_SEND_SNAPPED_IMAGE = 32851;

// Options
constexpr int ID_OPTIONS_NETWORK = 218;
constexpr int ID_OPTIONS_CUSTOMIZE = 32879;

// Window
constexpr int ID_WINDOW_ARRANGE = 57649;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE = 57651;

// Help
constexpr int ID_HELP_HOME_PAGE = 32789;
constexpr int ID_HELP_TOOLBAR = 32897;
constexpr int ID_HELP_TOPICS = 32901;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_CONTEXT_HELP = 57667;  // Shift+F1
constexpr int ID_HELP_INDEX = 57669;
constexpr int ID_HELP = 57670;  // F1
constexpr int ID_DEFAULT_HELP = 57671;

// Bars and panes
constexpr int ID_INDICATOR_TIME = 59142;
constexpr int AFX_IDW_STATUS_BAR = 59393;
constexpr int AFX_IDW_SCHEDULE_BAR = 59425;
constexpr int IDW_LARGE_BAR = 59392;
constexpr int IDW_TEXT_BAR = 59397;
constexpr int IDW_SMALL_BAR = 59402;

// Strings
constexpr int AFX_IDS_IDLEMESSAGE = 57345;

// Schedule bar buttons
constexpr int IDC_SCHEDULE_ADD = 1092;
constexpr int IDC_SCHEDULE_HELP = 1093;
constexpr int IDC_SCHEDULE_REMOVE = 1094;
constexpr int IDC_SCHEDULE_MODIFY = 1095;
constexpr int IDC_SCHEDULE_CLEAR_ALL = 1097;

// Options dialog
constexpr int IDC_KEEP_LOG = 1221;
constexpr int IDC_SMALL_LOG = 1061;
constexpr int IDC_MEDIUM_LOG = 1062;
constexpr int IDC_LARGE_LOG = 1063;
constexpr int IDC_VIDEO_LEFT = 1193;
constexpr int IDC_VIDEO_CENTER = 1191;
constexpr int IDC_VIDEO_RIGHT = 1194;
constexpr int IDC_SMALL_BUTTONS = 1069;
constexpr int IDC_LARGE_BUTTONS = 1070;
// The schedule bar uses 1059 for its transfer name field, and 1061 likewise appears both there and
// in this dialog. Control ids need to be unique only within one window or dialog.
constexpr int IDC_TEXT_BUTTONS = 1059;
constexpr int IDC_FLAT_TOOLBAR = 1072;
constexpr int IDC_BUTTON_TOOLBAR = 1073;
constexpr int IDC_OPTIONS_HELP = 3;
// The Sending group, added since: settings for programs left running unattended.
constexpr int IDC_ATOMIC_UPLOAD = 1301;
constexpr int IDC_KEEP_SENDING = 1302;
constexpr int IDC_TRUSTED_CA_FILE = 1310;
constexpr int IDC_TRUSTED_CA_BROWSE = 1311;

// Network Configuration dialog
constexpr int IDC_NETWORK_GROUP = 1184;
constexpr int IDC_USE_LAN = 1104;
constexpr int IDC_USE_DIALUP = 1189;
constexpr int IDC_DIALUP_PROMPT = 1114;
constexpr int IDC_DIALUP_ENTRIES = 1108;
constexpr int IDC_NETWORK_HELP = 5;

// About box
constexpr int IDC_ABOUT_PICTURE = 1079;
constexpr int IDC_CREDITS = 1077;

// Window timers
constexpr int IDT_SCHEDULE = 201;
// The same value as IDT_SPLASH, which works as long as the two timers belong to different windows.
constexpr int IDT_TOOLBAR_TRACK = 1;
constexpr int IDT_CREDITS = 150;
constexpr int IDT_SPLASH = 1;
}  // namespace ids
