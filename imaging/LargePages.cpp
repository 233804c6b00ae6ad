#include "imaging/LargePages.h"

#include <sys/mman.h>

namespace {
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
}  // namespace

void ReserveInLargePages(std::vector<uint8_t>& bytes, std::size_t size) {
    bytes.reserve(size);
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (start + size) & ~(kLargePage - 1);
    // Only a hint: without it (or without large pages) the memory is the same, in small pages.
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}
