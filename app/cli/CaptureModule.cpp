// The module of the tessivo-cli commands that capture: the capture layer, the renderer and the
// records, without the FTP and dial-up layers.
#include "app/cli/CommandModule.h"

extern "C" const CommandModule* TessivoCommandModule() {
    static const CommandModule module = {
        {
            DriversCommand(),
            GrabCommand(),
            SnapCommand(),
        },
        RunInApplication,
    };
    return &module;
}
