// tessivo-cli install: the installation step on its own.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/HelpPages.h"
#include "app/cli/Subcommand.h"
#include "framework/VisibleText.h"
#include "shell/Installation.h"

namespace {
// Works in two stages, settings with the base folder and then the help pages, and returns 1 at the
// first that fails. What an earlier stage created is left in place.
int RunInstall(const std::vector<std::string>& args) {
    bool ownSettings = false;
    // Only the exact pair is taken. A lone --home, or one with an empty folder, falls to the next
    // branch and is itself reported as the unexpected argument.
    if (args.size() == 2 && args[0] == "--home" && !args[1].empty()) {
        std::error_code ec;
        // The path is made absolute so that it means the same folder from any working directory:
        // given in /srv, "a/../cam" becomes /srv/cam. The clean-up works on the text alone, so the
        // folder need not exist yet.
        const std::filesystem::path home =
            std::filesystem::absolute(args[1], ec).lexically_normal();
        // Set before InstallDefaults, which is told by ownSettings that this folder gets settings
        // of its own.
        setenv("TESSIVO_HOME", home.c_str(), 1);
        ownSettings = true;
    } else if (!args.empty()) {
        std::fprintf(stderr, "tessivo-cli install: unexpected argument '%s'\n",
                     VisibleText(args[0]).c_str());
        return 1;
    }
    const InstallResult result = InstallDefaults(ownSettings);
    if (!result.ok) {
        std::fprintf(stderr, "tessivo-cli install: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("Settings: %s\n", result.settingsFile.c_str());
    // An empty list means that every value was already there, which is a success and not an error.
    if (result.valuesWritten.empty()) {
        std::printf("Settings already present, nothing changed\n");
    }
    for (const std::string& name : result.valuesWritten) {
        std::printf("Wrote %s\n", name.c_str());
    }
    std::printf("Base folder: %s%s\n", result.baseDir.c_str(),
                result.createdBaseDir ? " (created)" : "");
    std::string error;
    // The help pages go below the base folder that InstallDefaults reported, so this step cannot
    // come before it.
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
            "tessivo-cli install [--home DIR]\n\n"
            "Creates the settings group \"Settings\" with its ten default values when it is\n"
            "missing (a value that exists is never changed) and the base folder ($TESSIVO_HOME,\n"
            "or ~/.local/share/Brenlo/Tessivo) with its help pages. Running it again changes\n"
            "no setting.\n"
            "With --home DIR the base folder DIR (created when missing) gets settings of its\n"
            "own, in DIR/Tessivo.conf: one camera among several on a machine, each with its\n"
            "own base folder, current transfer, schedule and camera. Every program given\n"
            "--home DIR (or TESSIVO_HOME=DIR) then uses that file instead of the user's.\n",
            RunInstall};
}
