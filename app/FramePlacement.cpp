/*
 * Computes the main window's first size from the screen, and writes and reads its recorded
 * placement in the profile. Writing and reading use the same section and the same six entry names,
 * which must stay in step. A placement is returned only when complete, with its left and top edges
 * limited to the present screen.
 */
#include "app/FramePlacement.h"

#include "framework/ProfileStore.h"

// The leading space and the quotes belong to the section name; changing them would lose sight of
// placements already recorded.
const char* const kPlacementSection = " \"Version 0.1\"";

FrameGeometry ComputeFrameGeometry(int screenWidth, int screenHeight) {
    FrameGeometry g;
    g.smallScreen = screenWidth == 640 && screenHeight == 480;
    if ((screenWidth == 800 && screenHeight == 600) || g.smallScreen) {
        g.width = screenWidth;
        g.height = screenHeight;
        g.maximized = true;
        return g;
    }
    // Dividing first rounds down to a multiple of three: 1920 gives 1440, and 1366 gives 341 * 3 =
    // 1023.
    g.width = screenWidth / 4 * 3;
    g.height = screenHeight / 4 * 3;
    // The screen side is worked back from the window side: 1440 * 4 / 3 = 1920, leaving a margin
    // of (1920 - 1440) / 2 = 240.
    g.x = (g.width * 4 / 3 - g.width) / 2;
    g.y = (g.height * 4 / 3 - g.height) / 2;
    return g;
}

bool WriteFramePlacement(CProfileStore& profile, const WindowPlacement& placement) {
    bool ok = true;
    const std::pair<const char*, int> entries[] = {
        {"flags", placement.flags}, {"showCmd", placement.showCmd}, {"x1", placement.x1},
        {"y1", placement.y1},       {"x2", placement.x2},           {"y2", placement.y2},
    };
    for (const auto& [name, value] : entries) {
        // The write stands before "&& ok", so that one failure does not skip the remaining
        // entries.
        ok = profile.WriteProfileInt(kPlacementSection, name, value) && ok;
    }
    return ok;
}

std::optional<WindowPlacement> ReadFramePlacement(const CProfileStore& profile, int screenWidth,
                                                  int screenHeight, int iconWidth, int iconHeight) {
    WindowPlacement p;
    const std::pair<const char*, int*> entries[] = {
        {"flags", &p.flags}, {"showCmd", &p.showCmd}, {"x1", &p.x1},
        {"y1", &p.y1},       {"x2", &p.x2},           {"y2", &p.y2},
    };
    for (const auto& [name, field] : entries) {
        *field = profile.GetProfileInt(kPlacementSection, name, -1);
        // -1 marks a missing entry, and one is enough to drop the whole placement.
        if (*field == -1) {
            return std::nullopt;
        }
    }
    // With a 1920 screen and a 32 icon, a left edge of 1900 becomes 1888, so an icon's width stays
    // on the screen.
    if (p.x1 >= screenWidth - iconWidth) {
        p.x1 = screenWidth - iconWidth;
    }
    if (p.y1 >= screenHeight - iconHeight) {
        p.y1 = screenHeight - iconHeight;
    }
    return p;
}
