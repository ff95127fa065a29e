#pragma once
// Milliseconds of the calling thread's CPU clock. On a shared, busy machine the wall clock also
// counts the time others held the core; benchmarks report both.
#include <time.h>

namespace sk::bench {

inline double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

} // namespace sk::bench
