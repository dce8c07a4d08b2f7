#pragma once
// What the cold-start benchmark reads from the programs it starts: the line
// "first-form <steady clock in ns>", printed once the first form is shown.

#include <chrono>
#include <cstdio>

namespace bench {

inline void PrintFirstForm() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("first-form %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}

}  // namespace bench
