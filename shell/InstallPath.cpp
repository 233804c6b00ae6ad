#include "shell/InstallPath.h"

#include <cstdlib>
#include <vector>

#include "framework/SettingsFile.h"

namespace {
// One slash between names, no "." and no "name/.." left, no slash at the end: callers append
// "/ann" and the like. Bytes stay bytes, so a folder whose name is not UTF-8 is that folder.
std::string CleanPath(const std::string& path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string name = path.substr(start, end - start);
        if (name == "..") {
            if (!names.empty() && names.back() != "..") {
                names.pop_back();
            } else if (!absolute) {
                names.push_back(name);
            }
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += (i > 0 ? "/" : "") + names[i];
    }
    return out.empty() ? "." : out;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}
}  // namespace

std::string ReadInstallPath() {
    const std::string home = Variable("TESSIVO_HOME");
    if (!home.empty()) {
        return CleanPath(home);
    }
    if (!HasUserFolder("XDG_DATA_HOME")) {
        return {};
    }
    // The per-user data folder: XDG_DATA_HOME when it is absolute, else ~/.local/share.
    const std::string data = Variable("XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/') {
        return CleanPath(data + "/Brenlo/Tessivo");
    }
    const std::string user = Variable("HOME");
    if (user.empty() || user.front() != '/') {
        return {};
    }
    return CleanPath(user + "/.local/share/Brenlo/Tessivo");
}
