// Build tool: writes the C++ source of the module's command list (ModuleHelp.h) to standard
// output, from the command module beside it.
#include <cstdio>
#include <string>

#include "app/cli/CommandLoader.h"
#include "app/cli/CommandModule.h"

namespace {
std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
        }
        out += *p;
    }
    return out + "\"";
}
}  // namespace

int main() {
    const CommandModule* module = LoadCommandModule();
    if (module == nullptr) {
        return 1;
    }
    std::printf("// Generated from the command module when tessivo-cli is built.\n");
    std::printf("#include \"app/cli/ModuleHelp.h\"\n\n");
    std::printf("const CommandSummaryLine kModuleCommandSummaries[] = {\n");
    for (const Subcommand& c : module->commands) {
        std::printf("    {%s, %s},\n", Quoted(c.name).c_str(), Quoted(c.summary).c_str());
    }
    std::printf("    {nullptr, nullptr},\n};\n");
    std::printf("const int kModuleCommandCount = %zu;\n", module->commands.size());
    return 0;
}
