#include "framework/SettingsFile.h"

#include <cstdlib>

std::unique_ptr<QSettings> OpenUserSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Brenlo",
                                       "Tessivo");
}

bool HasUserFolder(const char* xdgVariable) {
    for (const char* name : {xdgVariable, "HOME"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] == '/') {
            return true;
        }
    }
    return false;
}
