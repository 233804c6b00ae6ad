#pragma once
// A private per-user settings file and base folder for one test: QSettings' user path and
// TESSIVO_HOME point into a temporary folder until the object goes away.
#include <QTemporaryDir>
#include <string>

class CTempSettings {
public:
    CTempSettings();
    ~CTempSettings();
    CTempSettings(const CTempSettings&) = delete;
    CTempSettings& operator=(const CTempSettings&) = delete;

    // The folder that TESSIVO_HOME names (not created).
    std::string Home() const;
    // The settings file that QSettings writes.
    std::string SettingsFile() const;
    std::string Root() const;

private:
    QTemporaryDir m_dir;
    std::string m_strOldHome;
    bool m_bHadHome = false;
};
