// One image reader under libFuzzer: the input is read from memory as the program reads a file
// of type FUZZ_TYPE. Whatever it holds, it gives an image whose description fits its block and
// that converts to 24 bits, or no image with an error code.
#include <cstdint>
#include <cstdlib>

#include "imaging/DibBMP.h"

namespace {
// Beyond a few dozen kilobytes an input only repeats what smaller ones reach, more slowly.
constexpr std::size_t kMaxInput = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return -1;
    }
    CDibBMP dib;
    if (dib.LoadMemory(FUZZ_TYPE, data, size)) {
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
