// The module of the tessivo-cli commands that run on the program's Qt core.
#include "app/cli/CommandModule.h"

#include <QCoreApplication>

namespace {
int RunInApplication(const Subcommand& command, const std::vector<std::string>& args, int& argc,
                     char** argv) {
    if (command.ownsApplication) {
        return command.run(args);
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("Tessivo");
    return command.run(args);
}
}  // namespace

extern "C" const CommandModule* TessivoCommandModule() {
    static const CommandModule module = {
        {
            InstallCommand(),
            ListCommand(),
            PhonebookCommand(),
            TestTransferCommand(),
            DriversCommand(),
            GrabCommand(),
            SendCommand(),
            RunCommand(),
        },
        RunInApplication,
    };
    return &module;
}
