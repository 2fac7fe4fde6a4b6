#pragma once
// Small helpers the benchmarks share for their figures.
#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

/// The value below which `fraction` of `values` lie (0.5: the median).
inline double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

/// Milliseconds of processor time `clock` has counted so far
/// (CLOCK_THREAD_CPUTIME_ID: this thread; CLOCK_PROCESS_CPUTIME_ID: all threads).
inline double ProcessorMilliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

}  // namespace bench
