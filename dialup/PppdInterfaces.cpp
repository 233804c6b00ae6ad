#include "dialup/PppdInterfaces.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace {
constexpr long kArphrdPpp = 512;  // the link type of a ppp interface
constexpr long kIffUp = 0x1;

bool ReadNumber(const std::string& path, long& value) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text)) {
        return false;
    }
    try {
        value = std::stol(text, nullptr, 0);  // "flags" is written in hex with 0x
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
}  // namespace

bool ListPppInterfacesUp(const std::string& netDir, std::vector<std::string>& names) {
    names.clear();
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(netDir.c_str()), ::closedir);
    if (!dir) {
        return false;
    }
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.') {
            continue;
        }
        long type = 0;
        long flags = 0;
        // Told by the link type rather than the name: pppd's "ifname" can rename it.
        if (ReadNumber(netDir + "/" + name + "/type", type) && type == kArphrdPpp &&
            ReadNumber(netDir + "/" + name + "/flags", flags) && (flags & kIffUp) != 0) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return true;
}
