#include "shell/Installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <filesystem>
#include <utility>

#include "framework/SettingsFile.h"
#include "shell/InstallPath.h"
#include "shell/SettingsStore.h"

namespace {

std::vector<std::pair<const char*, QVariant>> Defaults() {
    using namespace SettingsKeys;
    return {
        {kUseRas, 0},
        {kRasEntryName, QString()},
        {kCurrentTransfer, QString()},
        // Reads as "no current schedule" until the user picks one.
        {kCurrentSchedule, QString("New Install")},
        {kCurrentAnnotation, QString()},
        {kKeepLogFile, 1},
        {kLogFileSize, 1},
        {kToolbarStyle, 1},
        {kButtonStyle, 0},
        {kVideoPosition, 0},
    };
}

// Returns the failure text, empty on success.
std::string AddMissingSettings(InstallResult& result) {
    if (!QFileInfo::exists(BaseFolderSettingsFile()) && !HasUserFolder("XDG_CONFIG_HOME")) {
        return "No settings folder: neither XDG_CONFIG_HOME nor HOME is set.";
    }
    auto settings = OpenUserSettings();
    result.settingsFile = settings->fileName().toStdString();
    if (settings->status() != QSettings::NoError) {
        // Writing would replace whatever could not be read.
        return "Could not read the settings file \"" + result.settingsFile + "\".";
    }
    const bool hadGroup = settings->childGroups().contains(SettingsKeys::kGroup);
    std::vector<std::string> written;
    settings->beginGroup(SettingsKeys::kGroup);
    for (const auto& [name, value] : Defaults()) {
        if (!settings->contains(name)) {
            settings->setValue(name, value);
            written.emplace_back(name);
        }
    }
    settings->endGroup();
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        return "Could not write the settings file \"" + result.settingsFile + "\".";
    }
    result.createdSettings = !hadGroup;
    result.valuesWritten = std::move(written);
    return {};
}

std::string MakeBaseDir(InstallResult& result) {
    result.baseDir = ReadInstallPath();
    if (result.baseDir.empty()) {
        return kNoInstallPathText;
    }
    // Bytes, as ReadInstallPath gives them: a QString would not keep a Latin-1 name.
    std::error_code ec;
    if (std::filesystem::is_directory(result.baseDir, ec)) {
        return {};
    }
    std::filesystem::create_directories(result.baseDir, ec);
    if (!std::filesystem::is_directory(result.baseDir, ec)) {
        return "Could not create the folder \"" + result.baseDir + "\".";
    }
    result.createdBaseDir = true;
    return {};
}

// An empty file, readable by its owner only, that the settings then fill.
std::string MakeOwnSettingsFile() {
    QFile file(BaseFolderSettingsFile());
    if (file.fileName().isEmpty()) {
        return "No base folder is named for settings of its own.";
    }
    if (file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return "Could not create the settings file \"" + file.fileName().toStdString() + "\".";
    }
    return {};
}

}  // namespace

InstallResult InstallDefaults(bool ownSettings) {
    InstallResult result;
    if (ownSettings) {
        // The settings file lies in the base folder, so the folder comes first.
        std::string failure = MakeBaseDir(result);
        if (failure.empty()) {
            failure = MakeOwnSettingsFile();
        }
        if (!failure.empty()) {
            result.error = failure;
            return result;
        }
    }
    // Both steps run even when one fails, so a single run reports everything that is wrong.
    for (const std::string& failure : {AddMissingSettings(result), MakeBaseDir(result)}) {
        if (!failure.empty()) {
            result.error += (result.error.empty() ? "" : "\n") + failure;
        }
    }
    result.ok = result.error.empty();
    return result;
}

bool SettingsNeedInstalling() {
    auto settings = OpenUserSettings();
    const QFileInfo file(settings->fileName());
    if (file.exists() && (!file.isFile() || !file.isReadable())) {
        return false;
    }
    return settings->status() == QSettings::NoError &&
           !settings->childGroups().contains(SettingsKeys::kGroup);
}
