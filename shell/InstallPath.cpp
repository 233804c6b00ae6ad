#include "shell/InstallPath.h"

#include <QDir>
#include <QStandardPaths>

#include "framework/SettingsFile.h"

std::string ReadInstallPath() {
    const QString home = qEnvironmentVariable("TESSIVO_HOME");
    if (!home.isEmpty()) {
        // Callers append "/ann" and the like; a trailing slash would double it.
        return QDir::cleanPath(home).toStdString();
    }
    if (!HasUserFolder("XDG_DATA_HOME")) {
        return {};
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        return {};
    }
    return QDir::cleanPath(data + "/Brenlo/Tessivo").toStdString();
}
