#include "imaging/LargePages.h"

#include <sys/mman.h>

namespace {
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kSmallPage = 4096;
// Below this the requests cost about what they save, more where the memory is used again.
constexpr std::size_t kHintedBytes = std::size_t{1} << 20;
}  // namespace

void ReserveInLargePages(std::vector<uint8_t>& bytes, std::size_t size, bool allWritten) {
    bytes.reserve(size);
    if (size < kHintedBytes) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    // Only hints: without them (or on a system without the pages or the request) the memory is
    // the same, in small pages, each mapped when first written.
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (start + size) & ~(kLargePage - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t from = (start + kSmallPage - 1) & ~(kSmallPage - 1);
    const std::uintptr_t to = (start + size) & ~(kSmallPage - 1);
    if (allWritten && to > from) {
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    }
#else
    (void)allWritten;
#endif
}
