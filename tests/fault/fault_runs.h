#pragma once
// The run the fault child keeps in the history of runs, and the three kept before it.
#include <string>

namespace sk::test_support {

/// A record long enough to take more than one write.
inline std::string fault_run_record() {
    std::string record = "{\"format\":\"sourcekeeper-replay\"}\n";
    for (int i = 0; i < 4000; ++i)
        record += "{\"a\":{\"Horizontal\":" + std::to_string(i % 3 - 1) + "}}\n";
    return record + "{\"end\":4000}\n";
}

inline constexpr int kRunsBefore = 3;

} // namespace sk::test_support
