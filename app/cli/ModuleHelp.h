// The command modules' commands and summaries, taken from the modules when the program is built,
// so that 'tessivo-cli --help' lists them without loading the modules and the libraries they
// bring.
#pragma once

struct CommandSummaryLine {
    const char* name;
    const char* summary;
    const char* moduleFile;
};

// In the modules' order; the last line's name is null.
extern const CommandSummaryLine kModuleCommandSummaries[];
