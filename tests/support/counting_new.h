#pragma once
// A replaced operator new that counts every allocation through it, for a program that links
// sk_counting_new (a test or a benchmark; Box2D's own allocator is not involved). Only differences
// across a stretch of code mean anything: the whole program's allocations are counted.
#include <cstddef>

namespace sk::test_support {

/// Allocations through operator new since the program started.
std::size_t allocation_count();

} // namespace sk::test_support
