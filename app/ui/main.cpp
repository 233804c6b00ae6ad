// The desktop program.
#include <QApplication>
#include <QFileInfo>

#include "app/QuitOnSignal.h"
#include "app/ui/AppRunner.h"
#include "framework/UiThread.h"
#include "resources/Resources.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    CUiThread uiThread;
    InitTessivoResources();
    QuitOnTerminationSignals(&qapp);
    QApplication::setOrganizationName("Brenlo");
    QApplication::setApplicationName("Tessivo");
    // The desktop matches the windows to the installed desktop entry (and its icon) by this.
    QGuiApplication::setDesktopFileName("example.brenlo.Tessivo");
    std::vector<std::string> args(argv + 1, argv + argc);
    CAppRunner runner(QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName());
    return runner.Run(args);
}
