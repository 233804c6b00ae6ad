#pragma once
// The per-user settings file that holds the application's "Settings" group and the framework's
// profile sections (organisation "Brenlo", application "Tessivo", native format).
#include <QSettings>
#include <memory>

std::unique_ptr<QSettings> OpenUserSettings();
