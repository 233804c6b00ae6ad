/*
 * Remembers the variable's value when built and restores it when destroyed; a variable that was
 * unset becomes unset again.
 */
#pragma once
// Sets or clears one environment variable until the object goes away.
#include <cstdlib>
#include <optional>
#include <string>

class CEnvGuard {
public:
    CEnvGuard(const char* name, std::optional<std::string> value) : m_pszName(name) {
        // Copied at once, because setenv may replace the storage that getenv points to.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        Apply(value);
    }
    ~CEnvGuard() { Apply(m_old); }
    CEnvGuard(const CEnvGuard&) = delete;
    CEnvGuard& operator=(const CEnvGuard&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(m_pszName, value->c_str(), 1);
        } else {
            unsetenv(m_pszName);
        }
    }
    // Not copied: the name must outlive the guard.
    const char* m_pszName;
    std::optional<std::string> m_old;
};
