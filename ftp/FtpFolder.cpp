#include "ftp/FtpFolder.h"

bool EnterRemoteFolder(CFtpConnection& connection, const std::string& dir, CInternetError& error) {
    if (connection.SetCurrentDirectory(dir, error)) {
        return true;
    }
    // Every missing level is made, from the top down; a level that exists just fails to be made.
    CInternetError createError;
    bool created = false;
    for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
        const std::string level = dir.substr(0, end);
        if (!level.empty() && level.back() != '/') {
            created = connection.CreateDirectory(level, createError);
        }
        if (end == std::string::npos) {
            break;
        }
    }
    if (connection.SetCurrentDirectory(dir, error)) {
        return true;
    }
    // Why the folder could not be made says more than that it still cannot be entered.
    if (!created) {
        error = createError;
    }
    return false;
}
