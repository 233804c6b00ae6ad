/*
 * Finds the running program's folder and loads modules from there. OpenModuleSymbol builds a full
 * path from ProgramFolder, so dlopen does not search the library path.
 */
#include "app/cli/ProgramFolder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

std::string ProgramFolder() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no closing null and cuts a long path without an error, so a completely filled
    // buffer counts as a failure.
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) {
        return {};
    }
    path.resize(static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    // For /opt/t/tessivo-cli the last slash is at 6, which leaves /opt/t.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void* OpenModuleSymbol(const char* name, const char* symbol) {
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
    void* entry = dlsym(handle, symbol);
    // The file did load but lacks the expected symbol; null is returned just as for a failed load.
    if (entry == nullptr) {
        std::fprintf(stderr, "tessivo-cli: %s is not a module of this program\n", file.c_str());
    }
    return entry;
}
