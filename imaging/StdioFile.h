#pragma once
// A FILE* that closes itself: the readers return from many places.
#include <cstdio>
#include <memory>
#include <string>

struct StdioFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using StdioFilePtr = std::unique_ptr<std::FILE, StdioFileCloser>;

// The file at path opened for binary reading, only when it is a regular file: a FIFO would block
// the reader for ever and a device may never end. None otherwise, with *error set to
// kDibErrNotRegularFile or kDibErrOpenRead.
StdioFilePtr OpenRegularFile(const std::string& path, int* error);
