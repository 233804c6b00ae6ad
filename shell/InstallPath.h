#pragma once
// The base folder that holds the configuration folders, the log and the saved image.
#include <string>

// $TESSIVO_HOME when set and not empty, otherwise the per-user data folder followed by
// "/Brenlo/Tessivo"; empty when neither can be found (no TESSIVO_HOME, XDG_DATA_HOME or HOME).
// Read afresh on every call.
std::string ReadInstallPath();

// Why ReadInstallPath gave nothing, for the user.
constexpr const char* kNoInstallPathText =
    "No base folder: none of TESSIVO_HOME, XDG_DATA_HOME and HOME is set.";
