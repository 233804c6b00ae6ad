// One image reader under libFuzzer: the input is saved under a name ending in FUZZ_EXTENSION and
// loaded as the program loads files. Whatever it holds, Load gives an image whose description
// fits its block and that converts to 24 bits, or no image with an error code.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imaging/DibBMP.h"

namespace {
const std::string& InputPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir != nullptr ? dir : "/tmp") + "/tessivo-fuzz-" +
               std::to_string(getpid()) + FUZZ_EXTENSION;
    }();
    static const bool removedAtExit = [] {
        return std::atexit([] { unlink(InputPath().c_str()); }) == 0;
    }();
    (void)removedAtExit;
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    CDibBMP dib;
    if (dib.Load(InputPath())) {
        const std::size_t end =
            static_cast<std::size_t>(dib.m_pBits - dib.m_hDib.data()) +
            static_cast<std::size_t>(dib.m_nRowBytes) * static_cast<std::size_t>(dib.m_nHeight);
        if (!dib.m_bValid || end > dib.m_hDib.size()) {
            std::abort();
        }
        // The 24-bit copy may be refused as too large; the image then stays as it was.
        if (!dib.ConvertTo24Bit() && (!dib.m_bValid || dib.m_nError != kDibErrNoConvertMemory)) {
            std::abort();
        }
    } else if (dib.m_nError == 0 || dib.m_bValid || !dib.m_hDib.empty()) {
        std::abort();
    }
    return 0;
}
