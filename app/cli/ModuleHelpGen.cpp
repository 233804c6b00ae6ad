// Build tool: writes the C++ source of the modules' command list (ModuleHelp.h) to standard
// output, from the command modules beside it.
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
    std::printf("// Generated from the command modules when tessivo-cli is built.\n");
    std::printf("#include \"app/cli/ModuleHelp.h\"\n\n");
    std::printf("const CommandSummaryLine kModuleCommandSummaries[] = {\n");
    for (const char* file : {kCommandModuleFile, kCaptureModuleFile}) {
        const CommandModule* module = LoadCommandModule(file);
        if (module == nullptr) {
            return 1;
        }
        for (const Subcommand& c : module->commands) {
            std::printf("    {%s, %s, %s},\n", Quoted(c.name).c_str(), Quoted(c.summary).c_str(),
                        Quoted(file).c_str());
        }
    }
    std::printf("    {nullptr, nullptr, nullptr},\n};\n");
    return 0;
}
