/*
 * Picks where settings are kept from the environment alone, and tests whether a user folder can be
 * located.
 */
#include "framework/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

QString BaseFolderSettingsFile() {
    const QString home = qEnvironmentVariable("TESSIVO_HOME");
    return home.isEmpty() ? QString() : QDir::cleanPath(home) + "/Tessivo.conf";
}

std::unique_ptr<QSettings> OpenUserSettings() {
    const QString own = BaseFolderSettingsFile();
    if (!own.isEmpty() && QFileInfo::exists(own)) {
        return std::make_unique<QSettings>(own, QSettings::NativeFormat);
    }
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Brenlo",
                                       "Tessivo");
}

bool HasUserFolder(const char* xdgVariable) {
    for (const char* name : {xdgVariable, "HOME"}) {
        const char* value = std::getenv(name);
        // Relative and empty values fail this test, so XDG_CONFIG_HOME=conf with HOME=/home/u is
        // decided by HOME and gives true.
        if (value != nullptr && value[0] == '/') {
            return true;
        }
    }
    return false;
}
