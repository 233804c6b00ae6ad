// tessivo-cli drivers: the capture drivers as the Video menu lists them.
#include <cstdio>

#include "app/cli/Subcommand.h"
#include "capture/DriverList.h"

namespace {
int RunDrivers(const std::vector<std::string>& args) {
    bool testPattern = false;
    // One unknown argument ends the command before the devices are enumerated.
    for (const std::string& arg : args) {
        if (arg == "--test-pattern") {
            testPattern = true;
        } else {
            std::fprintf(stderr, "tessivo-cli drivers: unexpected argument '%s'\n", arg.c_str());
            return 1;
        }
    }
    // The indexes printed below are positions in this list, and grab's --driver counts in the same
    // enumeration. The test pattern comes first when listed, so a camera shown as 0 without it is
    // 1 with it: both commands need the same choice.
    const std::vector<DriverEntry> drivers = EnumerateDrivers(TestPatternRequested(testPattern));
    // An empty list is no failure: the note goes to standard error, standard output stays empty
    // and the status is 0.
    if (drivers.empty()) {
        std::fprintf(stderr, "tessivo-cli drivers: no video capture drivers were found\n");
    }
    for (size_t i = 0; i < drivers.size(); ++i) {
        std::printf("%zu %s\n", i, DriverMenuText(drivers[i]).c_str());
    }
    return 0;
}
}  // namespace

Subcommand DriversCommand() {
    return {"drivers", "list the video capture drivers",
            "tessivo-cli drivers [--test-pattern]\n\n"
            "Prints one line per capture driver, at most ten: its index, a space, and its menu\n"
            "text (description, a comma and three spaces, version). The video sources come\n"
            "from GStreamer's device monitor; the test pattern is listed first when\n"
            "--test-pattern is given or TESSIVO_TEST_PATTERN=1 is set.\n",
            RunDrivers};
}
