#pragma once
// Counts the heap allocations of the calling thread, through a replaced
// global operator new linked into the benchmark program.
#include <cstddef>

namespace bench {

/// Allocations made so far on the calling thread. Other threads (the store's
/// writer, workers) count on their own.
std::size_t HeapAllocationsOfThisThread();

}  // namespace bench
