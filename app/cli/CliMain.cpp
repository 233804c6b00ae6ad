// tessivo-cli: the program's core without windows, for scripts and headless machines.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/HelpPages.h"
#include "shell/Installation.h"

namespace {
struct Subcommand {
    const char* name;
    const char* summary;
    const char* usage;
    std::function<int(const std::vector<std::string>& args)> run;
};

int RunInstall(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "tessivo-cli install: unexpected argument '%s'\n", args[0].c_str());
        return 1;
    }
    const InstallResult result = InstallDefaults();
    if (!result.ok) {
        std::fprintf(stderr, "tessivo-cli install: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("Settings: %s\n", result.settingsFile.c_str());
    if (result.valuesWritten.empty()) {
        std::printf("Settings already present, nothing changed\n");
    }
    for (const std::string& name : result.valuesWritten) {
        std::printf("Wrote %s\n", name.c_str());
    }
    std::printf("Base folder: %s%s\n", result.baseDir.c_str(),
                result.createdBaseDir ? " (created)" : "");
    std::string error;
    if (!InstallHelpPages(result.baseDir + "/Help", &error)) {
        std::fprintf(stderr, "tessivo-cli install: %s\n", error.c_str());
        return 1;
    }
    std::printf("Help pages: %s/Help\n", result.baseDir.c_str());
    return 0;
}

const std::vector<Subcommand>& Subcommands() {
    static const std::vector<Subcommand> commands = {
        {"install", "create the per-user settings with their defaults, and the base folder",
         "tessivo-cli install\n\n"
         "Creates the settings group \"Settings\" with its ten default values when it is\n"
         "missing (a value that exists is never changed) and the base folder ($TESSIVO_HOME,\n"
         "or ~/.local/share/Brenlo/Tessivo) with its help pages. Running it again changes\n"
         "no setting.\n",
         RunInstall},
    };
    return commands;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: tessivo-cli COMMAND [ARGS]\n\ncommands:\n");
    for (const Subcommand& c : Subcommands()) {
        std::fprintf(out, "  %-14s %s\n", c.name, c.summary);
    }
    std::fprintf(out, "\n'tessivo-cli COMMAND --help' describes one command.\n");
}

bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("Tessivo");
    if (argc < 2) {
        PrintUsage(stderr);
        return 1;
    }
    const std::string name = argv[1];
    if (IsHelp(name)) {
        PrintUsage(stdout);
        return 0;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const Subcommand& c : Subcommands()) {
        if (name == c.name) {
            if (!args.empty() && IsHelp(args[0])) {
                std::fputs(c.usage, stdout);
                return 0;
            }
            return c.run(args);
        }
    }
    std::fprintf(stderr, "tessivo-cli: unknown command '%s'\n", name.c_str());
    PrintUsage(stderr);
    return 1;
}
