// Opens a module of the commands that need the program's Qt core (see CommandModule.h).
#pragma once

struct CommandModule;

// The module file beside this program, or null with the reason on standard error.
const CommandModule* LoadCommandModule(const char* file);
// Whether the module file is there beside this program, without loading it.
bool CommandModuleInstalled(const char* file);
