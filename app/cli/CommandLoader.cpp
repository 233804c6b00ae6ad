#include "app/cli/CommandLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/cli/CommandModule.h"

namespace {
// The folder of the running program: the module is looked for there only, never on a search path.
std::string ProgramFolder() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) {
        return {};
    }
    path.resize(static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

bool CommandModuleInstalled(const char* file) {
    const std::string folder = ProgramFolder();
    return !folder.empty() && access((folder + "/" + file).c_str(), R_OK) == 0;
}

const CommandModule* LoadCommandModule(const char* name) {
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "tessivo-cli: cannot tell where the program is installed\n");
        return nullptr;
    }
    const std::string file = folder + "/" + name;
    // Kept open until the program ends: its objects are in use to the last moment.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "tessivo-cli: cannot load %s: %s\n", file.c_str(), dlerror());
        return nullptr;
    }
    using Entry = const CommandModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kCommandModuleSymbol));
    if (entry == nullptr) {
        std::fprintf(stderr, "tessivo-cli: %s is not a command module\n", file.c_str());
        return nullptr;
    }
    return entry();
}
