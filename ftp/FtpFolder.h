#pragma once
// The remote folder of a transfer, entered before an upload.
#include <string>

#include "ftp/FtpConnection.h"

// Changes to the folder, creating it and any missing folder above it when it cannot be entered.
// False, with the reason, when it still cannot be entered: the connection then stays in the folder
// it was in.
bool EnterRemoteFolder(CFtpConnection& connection, const std::string& dir, CInternetError& error);
