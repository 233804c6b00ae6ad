// Opens the module of the commands that need the program's Qt core (see CommandModule.h).
#pragma once

struct CommandModule;

// The module beside this program, or null with the reason on standard error.
const CommandModule* LoadCommandModule();
// Whether the module file is there, without loading it.
bool CommandModuleInstalled();
