#pragma once
// The program's strings by id. A command's string is its status-bar prompt and its tooltip,
// split at the line break.
#include <string>

std::string LoadString(int id);

struct CommandPrompt {
    std::string statusPrompt;
    std::string tooltip;
};
CommandPrompt LoadCommandPrompt(int id);
