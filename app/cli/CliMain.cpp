// tessivo-cli: the program's core without windows, for scripts and headless machines.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli/Subcommand.h"

namespace {
const std::vector<Subcommand>& Subcommands() {
    static const std::vector<Subcommand> commands = {
        InstallCommand(),
        ListCommand(),
        PhonebookCommand(),
        TestTransferCommand(),
        DriversCommand(),
        GrabCommand(),
        ConvertCommand(),
        InfoCommand(),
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
