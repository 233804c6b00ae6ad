// How the command module runs its commands.
#include <QCoreApplication>

#include "app/cli/CommandModule.h"
#include "framework/UiThread.h"

int RunInApplication(const Subcommand& command, const std::vector<std::string>& args, int& argc,
                     char** argv) {
    if (command.ownsApplication) {
        return command.run(args);
    }
    QCoreApplication app(argc, argv);
    CUiThread uiThread;
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("Tessivo");
    return command.run(args);
}
