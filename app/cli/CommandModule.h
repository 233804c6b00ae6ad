// The tessivo-cli commands that need Qt, libcurl or GStreamer. Loading those libraries takes
// longer than a whole image conversion, so they live in a module that tessivo-cli opens only
// when one of these commands is asked for.
#pragma once

#include <string>
#include <vector>

#include "app/cli/Subcommand.h"

struct CommandModule {
    std::vector<Subcommand> commands;
    // Runs one of them inside the application object that they need.
    int (*run)(const Subcommand& command, const std::vector<std::string>& args, int& argc,
               char** argv);
};

// The module's file, beside the tessivo-cli program.
inline constexpr const char* kCommandModuleFile = "tessivo-cli-commands.so";
// The one symbol the module exports.
inline constexpr const char* kCommandModuleSymbol = "TessivoCommandModule";
extern "C" const CommandModule* TessivoCommandModule();
