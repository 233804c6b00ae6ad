#pragma once
// Where the main window opens: its size from the screen, and the placement recorded in the
// profile section " \"Version 0.1\"".
#include <optional>
#include <string>

class CProfileStore;

struct FrameGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool smallScreen = false;
};

// 800 × 600 and 640 × 480 screens get the whole screen, maximised; any other gets three quarters
// of each side, centred.
FrameGeometry ComputeFrameGeometry(int screenWidth, int screenHeight);

// Show states as the profile records them.
enum ShowCmd { kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3 };

struct WindowPlacement {
    int flags = 0;
    int showCmd = kShowNormal;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

extern const char* const kPlacementSection;

// The recorded placement, or none when any of its six entries is missing. A left or top edge
// at or beyond the screen's far side less one icon is pulled back to that line.
// Records the placement in the six entries that ReadFramePlacement reads; false when the
// profile cannot be written.
bool WriteFramePlacement(CProfileStore& profile, const WindowPlacement& placement);

std::optional<WindowPlacement> ReadFramePlacement(const CProfileStore& profile, int screenWidth,
                                                  int screenHeight, int iconWidth, int iconHeight);
