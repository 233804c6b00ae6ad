// How every command module runs its commands.
#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

#include "app/cli/CommandModule.h"

void UseOffscreenPlatformUnlessSet() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

int RunInApplication(const Subcommand& command, const std::vector<std::string>& args, int& argc,
                     char** argv) {
    if (command.ownsApplication) {
        return command.run(args);
    }
    std::unique_ptr<QCoreApplication> app;
    if (command.drawsText) {
        UseOffscreenPlatformUnlessSet();
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("Tessivo");
    return command.run(args);
}
