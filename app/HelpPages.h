#pragma once
// The help pages ship inside the program and are written into the base folder's help folder by
// the installation step and refreshed at each start, where the Help commands open them.
#include <string>

// Writes every help page into folder (made when missing), replacing copies that differ; false
// with error set when a page cannot be written.
bool InstallHelpPages(const std::string& folder, std::string* error);
