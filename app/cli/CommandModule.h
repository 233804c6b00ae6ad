// The tessivo-cli commands that need Qt, libcurl or GStreamer. Loading those libraries takes
// longer than a whole image conversion, so they live in a module that tessivo-cli opens only
// when one of these commands is asked for.
#pragma once

#include <string>
#include <vector>

#include "app/cli/Subcommand.h"

class ISignalWatch;

struct CommandModule {
    std::vector<Subcommand> commands;
    // Runs one of them inside the application object that they need. watch: the process's, made
    // by tessivo-cli's main() before the module was loaded.
    int (*run)(const Subcommand& command, const std::vector<std::string>& args, int& argc,
               char** argv, ISignalWatch& watch);
};

// The modules' files, beside the tessivo-cli program. The capture commands have one of their own
// without Qt and libcurl, whose loading alone costs about as much as a whole grab of a small
// frame.
inline constexpr const char* kCommandModuleFile = "tessivo-cli-commands.so";
inline constexpr const char* kCaptureModuleFile = "tessivo-cli-capture.so";
// The commands that the capture module holds.
inline constexpr const char* kCaptureCommandNames[] = {"drivers", "grab", "snap"};
// Runs a command inside the QCoreApplication that it needs, unless it makes its own.
int RunInApplication(const Subcommand& command, const std::vector<std::string>& args, int& argc,
                     char** argv, ISignalWatch& watch);
// The process's signal watch, for the commands that take signals; valid while one runs.
ISignalWatch& ProcessSignalWatch();

// The one symbol each module exports.
inline constexpr const char* kCommandModuleSymbol = "TessivoCommandModule";
extern "C" const CommandModule* TessivoCommandModule();
