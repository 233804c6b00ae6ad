/*
 * Locates modules in the program's own folder; the installed check tests only for a readable file,
 * while loading resolves the exported function and calls it for the command table.
 */
#include "app/cli/CommandLoader.h"

#include <unistd.h>

#include "app/cli/CommandModule.h"
#include "app/cli/ProgramFolder.h"

bool CommandModuleInstalled(const char* file) {
    const std::string folder = ProgramFolder();
    return !folder.empty() && access((folder + "/" + file).c_str(), R_OK) == 0;
}

const CommandModule* LoadCommandModule(const char* name) {
    using Entry = const CommandModule* (*)();
    auto entry = reinterpret_cast<Entry>(OpenModuleSymbol(name, kCommandModuleSymbol));
    return entry != nullptr ? entry() : nullptr;
}
