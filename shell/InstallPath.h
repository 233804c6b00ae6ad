#pragma once
// The base folder that holds the configuration folders, the log and the saved image.
#include <string>

// $TESSIVO_HOME when set and not empty, otherwise the per-user data folder followed by
// "/Brenlo/Tessivo"; empty when neither can be found. Read afresh on every call.
std::string ReadInstallPath();
