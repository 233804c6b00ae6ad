// How the command module runs its commands.
#include <QCoreApplication>

#include "app/cli/CommandModule.h"
#include "framework/UiThread.h"

namespace {
// Set once, before the one command of the process runs.
ISignalWatch* g_pWatch = nullptr;
}  // namespace

ISignalWatch& ProcessSignalWatch() {
    return *g_pWatch;
}

int RunInApplication(const Subcommand& command, const std::vector<std::string>& args, int& argc,
                     char** argv, ISignalWatch& watch) {
    g_pWatch = &watch;
    if (command.ownsApplication) {
        return command.run(args);
    }
    QCoreApplication app(argc, argv);
    CUiThread uiThread;
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("Tessivo");
    return command.run(args);
}
