#include "imaging/StdioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imaging/DibCodec.h"

StdioFilePtr OpenRegularFile(const std::string& path, int* error) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; the check that
    // follows refuses it before anything is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = kDibErrOpenRead;
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *error = kDibErrNotRegularFile;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    std::FILE* file = nullptr;
    if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        file = fdopen(fd, "rb");
    }
    if (file == nullptr) {
        close(fd);
        *error = kDibErrOpenRead;
    }
    return StdioFilePtr(file);
}
