#pragma once
// Room for the big blocks of a picture in large pages where the system hands them out on request:
// each fresh small page costs a fault of its own, which for megabytes of pixels costs more than
// the work done on them.
#include <cstddef>
#include <cstdint>
#include <vector>

// Reserves room for `size` bytes in `bytes` before they are written, asking for large pages for
// as much of a block of a megabyte or more as they can cover; `allWritten` (all `size` bytes are
// written at once) also maps the pages in one go instead of a fault each. Throws std::bad_alloc as
// reserve does.
void ReserveInLargePages(std::vector<uint8_t>& bytes, std::size_t size, bool allWritten);
