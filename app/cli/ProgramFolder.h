#pragma once
// The folder of the running program: tessivo-cli's modules are looked for there only, never on
// a search path.
#include <string>

// Empty when it cannot be told.
std::string ProgramFolder();
// Opens the module file of that name in the program's folder and returns its symbol, or null
// with the reason on standard error. The module stays open until the program ends.
void* OpenModuleSymbol(const char* file, const char* symbol);
