#pragma once
// The per-user settings file that holds the application's "Settings" group and the framework's
// profile sections (organisation "Brenlo", application "Tessivo", native format).
#include <QSettings>
#include <memory>

std::unique_ptr<QSettings> OpenUserSettings();

// Whether a per-user folder of the given XDG kind ("XDG_CONFIG_HOME", "XDG_DATA_HOME") has a
// place: the variable or, failing it, HOME names an absolute folder. Without either Qt falls back
// on the root folder, where nothing of one user belongs.
bool HasUserFolder(const char* xdgVariable);
