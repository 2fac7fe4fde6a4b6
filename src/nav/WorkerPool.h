#pragma once
// Internal to src/nav: a few threads that share out one loop at a time.
#include <atomic>
#include <condition_variable>
#include <cstddef>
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
    /// `workers` threads besides the caller. [Limits: 0 <= workers <= 64]
    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Threads that run a loop, the caller included: lanes 0 to lanes() - 1.
    int lanes() const { return static_cast<int>(threads_.size()) + 1; }

    /// Calls `item(lane, i)` once for every i in [0, count) and returns when
    /// all are done; the caller works as lane 0. Never allocates.
    template <class Item>
    void Run(std::size_t count, Item& item) {
        RunErased(count, &item, [](void* context, int lane, std::size_t i) {
            (*static_cast<Item*>(context))(lane, i);
        });
    }

private:
    using Trampoline = void (*)(void*, int, std::size_t);

    void RunErased(std::size_t count, void* context, Trampoline call);
    void Work(int lane);
    void Share(int lane);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // Counts loops handed out; a worker runs each new one once.
    std::size_t generation_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
    std::size_t count_ = 0;
    void* context_ = nullptr;
    Trampoline call_ = nullptr;
    std::atomic<std::size_t> next_{0};
    std::vector<std::thread> threads_;
};

}  // namespace nav
