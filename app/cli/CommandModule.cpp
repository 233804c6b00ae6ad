// The module of the tessivo-cli commands that set up, list records and reach servers and lines.
#include "app/cli/CommandModule.h"

extern "C" const CommandModule* TessivoCommandModule() {
    static const CommandModule module = {
        {
            InstallCommand(),
            ListCommand(),
            PhonebookCommand(),
            TestTransferCommand(),
            SendCommand(),
            RunCommand(),
            StatusCommand(),
        },
        RunInApplication,
    };
    return &module;
}
