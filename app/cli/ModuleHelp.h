// The command module's commands and summaries, taken from the module when the program is built,
// so that 'tessivo-cli --help' lists them without loading the module and the libraries it
// brings.
#pragma once

struct CommandSummaryLine {
    const char* name;
    const char* summary;
};

extern const CommandSummaryLine kModuleCommandSummaries[];
extern const int kModuleCommandCount;
