/*
 * Points the QSettings user path and TESSIVO_HOME into the temporary folder on construction, and
 * puts the variable back on destruction.
 */
#include "tests/support/TempSettings.h"

#include <QSettings>
#include <cstdlib>

CTempSettings::CTempSettings() {
    if (const char* old = std::getenv("TESSIVO_HOME")) {
        m_bHadHome = true;
        m_strOldHome = old;
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path() + "/config");
    setenv("TESSIVO_HOME", Home().c_str(), 1);
}

CTempSettings::~CTempSettings() {
    // A variable that was unset is removed again, because an empty value would still count as set
    // for getenv.
    if (m_bHadHome) {
        setenv("TESSIVO_HOME", m_strOldHome.c_str(), 1);
    } else {
        unsetenv("TESSIVO_HOME");
    }
}

std::string CTempSettings::Root() const {
    return m_dir.path().toStdString();
}
std::string CTempSettings::Home() const {
    return Root() + "/home";
}
std::string CTempSettings::SettingsFile() const {
    return Root() + "/config/Brenlo/Tessivo.conf";
}
