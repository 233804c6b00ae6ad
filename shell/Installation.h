#pragma once
// The installation step: the only code that creates the "Settings" group. It fills in missing
// values and the base folder and never changes a value that is already there, so running it
// again (or over an older installation) is safe.
#include <string>
#include <vector>

struct InstallResult {
    bool ok = false;
    // The "Settings" group did not exist before.
    bool createdSettings = false;
    // Names of the values added, in the order of the group's value list.
    std::vector<std::string> valuesWritten;
    bool createdBaseDir = false;
    std::string baseDir;
    std::string settingsFile;
    // One line per failure; empty when ok.
    std::string error;
};

// ownSettings: the base folder gets settings of its own (see OpenUserSettings), made first.
InstallResult InstallDefaults(bool ownSettings = false);

// True when the user has no "Settings" group yet and the settings file can be read (or does not
// exist): the case in which start-up performs the installation step itself. A file that exists
// but cannot be read is left to the store's messages.
bool SettingsNeedInstalling();
