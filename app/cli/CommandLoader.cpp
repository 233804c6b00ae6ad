#include "app/cli/CommandLoader.h"

#include "app/cli/CommandModule.h"
#include "app/cli/ProgramFolder.h"

const CommandModule* LoadCommandModule(const char* name) {
    using Entry = const CommandModule* (*)();
    auto entry = reinterpret_cast<Entry>(OpenModuleSymbol(name, kCommandModuleSymbol));
    return entry != nullptr ? entry() : nullptr;
}
