#pragma once
// A FILE* that closes itself: the readers return from many places.
#include <cstdio>
#include <memory>

struct StdioFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using StdioFilePtr = std::unique_ptr<std::FILE, StdioFileCloser>;
