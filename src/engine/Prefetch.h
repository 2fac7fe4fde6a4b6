#pragma once
#include <atomic>
#include <cstdint>

namespace engine {

/// Asks for `lines` cache lines from `at` on to be fetched into the cache.
/// Nothing is read, so a stale or null address costs a little and no more.
inline void Prefetch(const void* at, int lines = 1) {
    constexpr std::uintptr_t kLine = 64;
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    for (int line = 0; line < lines; ++line) {
        __builtin_prefetch(reinterpret_cast<const void*>(address + kLine * line));
        // GCC 12 drops a prefetch that only a condition leads to (the frame
        // passes fetched nothing ahead at all); a fence for this thread's
        // signal handlers makes no code and keeps it.
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
}

}  // namespace engine
