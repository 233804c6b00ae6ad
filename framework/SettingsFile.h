#pragma once
// The per-user settings file that holds the application's "Settings" group and the framework's
// profile sections (organisation "Brenlo", application "Tessivo", native format).
#include <QSettings>
#include <memory>

// A base folder may keep settings of its own (one camera among several on a machine): the file
// "Tessivo.conf" in the folder TESSIVO_HOME names takes the place of the per-user file once it
// exists. tessivo-cli install --home DIR makes it.
std::unique_ptr<QSettings> OpenUserSettings();
// That file's path; empty when TESSIVO_HOME is not set.
QString BaseFolderSettingsFile();

// Whether a per-user folder of the given XDG kind ("XDG_CONFIG_HOME", "XDG_DATA_HOME") has a
// place: the variable or, failing it, HOME names an absolute folder. Without either Qt falls back
// on the root folder, where nothing of one user belongs.
bool HasUserFolder(const char* xdgVariable);
