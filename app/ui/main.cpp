// The desktop program.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>

#include "app/HeadlessRunner.h"
#include "app/SignalHandOver.h"
#include "app/SignalWatch.h"
#include "app/ui/AppRunner.h"
#include "framework/UiThread.h"
#include "resources/Resources.h"

namespace {
// Printed before any window system is opened, so it works on a machine without a display too.
const char kUsage[] =
    "usage: tessivo [--nosplash] [--test-pattern] [--home DIR] [--driver N|NAME]\n"
    "\n"
    "The desktop program: live video from the camera, still frames stamped with a caption, a\n"
    "time stamp and a logo, saved and uploaded by FTP once, continuously or on a weekly\n"
    "schedule. One instance runs per user.\n"
    "\n"
    "options:\n"
    "  --nosplash      start without showing the splash for a second\n"
    "  --test-pattern  offer GStreamer's test pattern as the first capture driver, for a\n"
    "                  machine without a camera (as TESSIVO_TEST_PATTERN=1 does)\n"
    "  --home DIR      the base folder (as TESSIVO_HOME names it): one camera among several,\n"
    "                  with settings of its own once tessivo-cli install --home DIR made them\n"
    "  --driver N|NAME the camera: capture driver N as tessivo-cli drivers lists it, or the\n"
    "                  one of that name; its name is stored for the base folder, so later\n"
    "                  starts find it wherever it is listed. A camera another program holds\n"
    "                  is not taken: the box names that program\n"
    "  -h, --help      print this help and exit\n"
    "\n"
    "environment:\n"
    "  TESSIVO_HOME          the base folder (normally ~/.local/share/Brenlo/Tessivo)\n"
    "  TESSIVO_TEST_PATTERN  1: offer the test pattern, as --test-pattern does\n"
    "\n"
    "Without a display, run it under a virtual X server: xvfb-run tessivo --test-pattern\n"
    "'tessivo-cli --help' lists the commands of the program without windows.\n";

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    // First: a signal from here on ends the program through its exit path, or the watch ends it.
    CSignalWatch watch;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (AsksForHelp(args)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Qt would abort without a word a user could act on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs(
            "tessivo: no display is set (DISPLAY, WAYLAND_DISPLAY); start it from a desktop\n"
            "session or under a virtual X server: xvfb-run tessivo --test-pattern\n",
            stderr);
        return 1;
    }
    QApplication qapp(argc, argv);
    CUiThread uiThread;
    InitTessivoResources();
    QApplication::setOrganizationName("Brenlo");
    QApplication::setApplicationName("Tessivo");
    // The desktop matches the windows to the installed desktop entry (and its icon) by this.
    QGuiApplication::setDesktopFileName("example.brenlo.Tessivo");
    // The same lock as tessivo-cli run, whatever name the program was started under.
    CAppRunner runner(CHeadlessRunner::kDesktopInstanceName);
    // Before the first box of start-up; a signal that came earlier is handed over now.
    CSignalHandOver handOver(watch, runner.App(), [&runner] { runner.EndOnSignal(); });
    return runner.Run(args);
}
