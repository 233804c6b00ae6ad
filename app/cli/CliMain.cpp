// tessivo-cli: the program's core without windows, for scripts and headless machines.
// The image commands run here directly; the others come from the command modules, which bring
// the program's Qt core with them, and libcurl or GStreamer.
#include <cstdio>
#include <string>
#include <vector>

#include "app/SignalWatch.h"
#include "app/cli/CommandLoader.h"
#include "app/cli/CommandModule.h"
#include "app/cli/ModuleHelp.h"
#include "app/cli/Subcommand.h"

namespace {
const std::vector<Subcommand>& ImageCommands() {
    static const std::vector<Subcommand> commands = {
        ConvertCommand(),
        InfoCommand(),
    };
    return commands;
}

const Subcommand* Find(const std::vector<Subcommand>& commands, const std::string& name) {
    for (const Subcommand& c : commands) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

// Every module's commands, then the image commands. The modules' commands come from the list
// made when the program was built: loading the modules (and Qt, libcurl and GStreamer with
// them) only to print a list would take ten times longer.
void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: tessivo-cli COMMAND [ARGS]\n\ncommands:\n");
    for (const CommandSummaryLine* c = kModuleCommandSummaries; c->name != nullptr; ++c) {
        if (CommandModuleInstalled(c->moduleFile)) {
            std::fprintf(out, "  %-14s %s\n", c->name, c->summary);
        }
    }
    for (const Subcommand& c : ImageCommands()) {
        std::fprintf(out, "  %-14s %s\n", c.name, c.summary);
    }
    std::fprintf(out, "\n'tessivo-cli COMMAND --help' describes one command.\n");
}

const char* ModuleFileFor(const std::string& name) {
    for (const char* capture : kCaptureCommandNames) {
        if (name == capture) {
            return kCaptureModuleFile;
        }
    }
    return kCommandModuleFile;
}

bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}
}  // namespace

int main(int argc, char** argv) {
    // First: a command that takes signals ends through its exit path whenever one comes, even
    // in its start-up; the others end as the signal says once they are known.
    CSignalWatch watch;
    if (argc < 2) {
        PrintUsage(stderr);
        return 1;
    }
    const std::string name = argv[1];
    if (IsHelp(name)) {
        PrintUsage(stdout);
        return 0;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    const bool wantsHelp = !args.empty() && IsHelp(args[0]);
    if (const Subcommand* c = Find(ImageCommands(), name)) {
        if (wantsHelp) {
            std::fputs(c->usage, stdout);
            return 0;
        }
        watch.EndAsTheSignalSays();
        return c->run(args);
    }
    const CommandModule* module = LoadCommandModule(ModuleFileFor(name));
    if (module == nullptr) {
        return 1;
    }
    if (const Subcommand* c = Find(module->commands, name)) {
        if (wantsHelp) {
            std::fputs(c->usage, stdout);
            return 0;
        }
        if (!c->takesSignals) {
            watch.EndAsTheSignalSays();
        }
        return module->run(*c, args, argc, argv, watch);
    }
    std::fprintf(stderr, "tessivo-cli: unknown command '%s'\n", name.c_str());
    PrintUsage(stderr);
    return 1;
}
