// One tessivo-cli subcommand: each lives in its own file and is listed in CliMain.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct Subcommand {
    const char* name;
    const char* summary;
    const char* usage;  // shown by 'tessivo-cli NAME --help'
    std::function<int(const std::vector<std::string>& args)> run;  // exit status
    // Run before any application object exists: the command makes the one it needs itself.
    bool ownsApplication = false;
    // Ends through an exit path of its own on SIGTERM and SIGINT (ProcessSignalWatch); the
    // others end as the signal says.
    bool takesSignals = false;
};

Subcommand InstallCommand();
Subcommand ListCommand();
Subcommand PhonebookCommand();
Subcommand TestTransferCommand();
Subcommand DriversCommand();
Subcommand GrabCommand();
Subcommand SendCommand();
Subcommand RunCommand();
Subcommand StatusCommand();
Subcommand SnapCommand();
Subcommand ConvertCommand();
Subcommand InfoCommand();
