/*
 * Stores integers and byte strings in the user's QSettings under section/entry keys. Each call
 * opens the settings anew, and a write reports success only after syncing.
 */
#include "framework/ProfileStore.h"

#include "framework/SettingsFile.h"

namespace {
// "Bars" and "Width" give "Bars/Width"; the slash makes the section a QSettings group.
QString Key(const std::string& section, const std::string& entry) {
    return QString::fromStdString(section) + "/" + QString::fromStdString(entry);
}
}  // namespace

int CProfileStore::GetProfileInt(const std::string& section, const std::string& entry,
                                 int defaultValue) const {
    auto settings = OpenUserSettings();
    bool ok = false;
    const int value = settings->value(Key(section, entry)).toInt(&ok);
    // A missing entry, or one that does not convert to a number, clears ok; a stored 0 still
    // counts as a value.
    return ok ? value : defaultValue;
}

bool CProfileStore::WriteProfileInt(const std::string& section, const std::string& entry,
                                    int value) {
    auto settings = OpenUserSettings();
    settings->setValue(Key(section, entry), value);
    // Writes the change out now, so that status can report a failed write.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

std::string CProfileStore::GetProfileBinary(const std::string& section,
                                            const std::string& entry) const {
    auto settings = OpenUserSettings();
    const QByteArray bytes = settings->value(Key(section, entry)).toByteArray();
    // The explicit length keeps zero bytes inside the value.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool CProfileStore::WriteProfileBinary(const std::string& section, const std::string& entry,
                                       const std::string& value) {
    auto settings = OpenUserSettings();
    settings->setValue(Key(section, entry),
                       QByteArray(value.data(), static_cast<qsizetype>(value.size())));
    settings->sync();
    return settings->status() == QSettings::NoError;
}
