// The module of the tessivo-cli commands that capture: the capture layer on GStreamer and the
// image files, without Qt, libcurl or the records (snap loads what it needs of those itself).
#include "app/cli/CommandModule.h"

namespace {
// None of these commands needs an application object.
int RunAsItIs(const Subcommand& command, const std::vector<std::string>& args, int&, char**,
              ISignalWatch&) {
    return command.run(args);
}
}  // namespace

extern "C" const CommandModule* TessivoCommandModule() {
    static const CommandModule module = {
        {
            DriversCommand(),
            GrabCommand(),
            SnapCommand(),
        },
        RunAsItIs,
    };
    return &module;
}
