#include "tests/support/NoArrayMemory.h"

#include <new>

namespace {
thread_local bool t_bFailing = false;
}

CNoArrayMemory::CNoArrayMemory() {
    t_bFailing = true;
}
CNoArrayMemory::~CNoArrayMemory() {
    t_bFailing = false;
}

// Replaces the library's form for every program that uses CNoArrayMemory (the object file comes
// along with it); the throwing form it calls is paired with the usual delete[].
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (t_bFailing) {
        return nullptr;
    }
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
