#pragma once
// The framework's profile: named integers in named sections of the per-user settings, beside the
// application's own "Settings" group.
#include <string>

class CProfileStore {
public:
    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const;
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
    // Bytes, such as a saved bar layout; empty when none were written.
    std::string GetProfileBinary(const std::string& section, const std::string& entry) const;
    bool WriteProfileBinary(const std::string& section, const std::string& entry,
                            const std::string& value);
};
