#include "framework/SettingsFile.h"

std::unique_ptr<QSettings> OpenUserSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Brenlo",
                                       "Tessivo");
}
