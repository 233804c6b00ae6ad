// tessivo-cli install: the installation step on its own.
#include <cstdio>

#include "app/HelpPages.h"
#include "app/cli/Subcommand.h"
#include "shell/Installation.h"

namespace {
int RunInstall(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "tessivo-cli install: unexpected argument '%s'\n", args[0].c_str());
        return 1;
    }
    const InstallResult result = InstallDefaults();
    if (!result.ok) {
        std::fprintf(stderr, "tessivo-cli install: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("Settings: %s\n", result.settingsFile.c_str());
    if (result.valuesWritten.empty()) {
        std::printf("Settings already present, nothing changed\n");
    }
    for (const std::string& name : result.valuesWritten) {
        std::printf("Wrote %s\n", name.c_str());
    }
    std::printf("Base folder: %s%s\n", result.baseDir.c_str(),
                result.createdBaseDir ? " (created)" : "");
    std::string error;
    if (!InstallHelpPages(result.baseDir + "/Help", &error)) {
        std::fprintf(stderr, "tessivo-cli install: %s\n", error.c_str());
        return 1;
    }
    std::printf("Help pages: %s/Help\n", result.baseDir.c_str());
    return 0;
}

}  // namespace

Subcommand InstallCommand() {
    return {"install", "create the per-user settings with their defaults, and the base folder",
            "tessivo-cli install\n\n"
            "Creates the settings group \"Settings\" with its ten default values when it is\n"
            "missing (a value that exists is never changed) and the base folder ($TESSIVO_HOME,\n"
            "or ~/.local/share/Brenlo/Tessivo) with its help pages. Running it again changes\n"
            "no setting.\n",
            RunInstall};
}
