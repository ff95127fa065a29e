/*
 * Replaces the global operator new and delete with malloc and free, counting each call of new so
 * that a caller can compare totals.
 */
#include "tests/support/counting_new.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t g_allocations = 0;
}

// GCC mistakes the replaced pair, inlined, for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    ++g_allocations;
    // malloc(0) may return null, which would look like a failure, so one byte is requested.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace sk::test_support {

std::size_t allocation_count() {
    return g_allocations;
}

} // namespace sk::test_support
