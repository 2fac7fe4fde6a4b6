#pragma once
// Internal to src/nav: a few threads that share out one loop at a time.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace nav {

/// Threads kept for the life of the pool that run the items of one loop
/// together with the calling thread. Items are handed out in chunks as
/// threads come free, so each item must not depend on the others' results
/// of the same loop: then the outcome is the same whoever runs which item.
class WorkerPool {
public:
    /// `workers` threads besides the caller; none in a build without threads.
    /// [Limits: 0 <= workers <= 64]
    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Items taken at a time unless a loop says otherwise: enough to keep the
    /// shared counter cool, few enough that threads finish close together.
    static constexpr std::size_t kChunk = 16;

    /// Threads that run a loop, the caller included: lanes 0 to lanes() - 1.
    int lanes() const { return static_cast<int>(threads_.size()) + 1; }

    /// How a loop went for the calling thread, seconds.
    struct Timing {
        /// Running items itself.
        double worked = 0;
        /// Waiting, after that, for the items other threads had taken.
        double waited = 0;
        /// The share of the items it ran itself, 0 to 1.
        double share = 1;
    };

    /// Calls `item(lane, i)` once for every i in [0, count) and returns when
    /// all are done; the caller works as lane 0. It waits for the items other
    /// threads took, never for a thread that has not woken yet (on a busy
    /// machine that can take longer than the whole loop). Threads take
    /// `chunk` items at a time; 1 suits a few items that each take long.
    /// Never allocates. [Limits: chunk >= 1]
    template <class Item>
    Timing Run(std::size_t count, Item& item, std::size_t chunk = kChunk) {
        return RunErased(count, chunk, &item, [](void* context, int lane, std::size_t i) {
            (*static_cast<Item*>(context))(lane, i);
        });
    }

private:
    using Trampoline = void (*)(void*, int, std::size_t);
    struct Loop {
        std::uint32_t number = 0;
        std::size_t count = 0;
        std::size_t chunk = kChunk;
        void* context = nullptr;
        Trampoline call = nullptr;
    };

    Timing RunErased(std::size_t count, std::size_t chunk, void* context, Trampoline call);
    void Work(int lane);
    /// Runs items of `loop` until none is left to take; how many it ran.
    std::size_t Share(int lane, const Loop& loop);

    std::mutex mutex_;
    std::condition_variable wake_;
    // The loop handed out last; each thread takes a copy under the mutex.
    Loop loop_;
    bool stopping_ = false;
    // The loop's number in the high half and its next item in the low half:
    // a thread that comes late for a finished loop takes nothing of the next.
    std::atomic<std::uint64_t> cursor_{0};
    // Items of the current loop done.
    std::atomic<std::size_t> done_{0};
    std::vector<std::thread> threads_;
};

}  // namespace nav
