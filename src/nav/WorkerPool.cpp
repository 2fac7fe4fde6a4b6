#include "nav/WorkerPool.h"

#include <algorithm>
#include <chrono>

namespace nav {
namespace {

// Loop 3 at item 16 gives 0x0000000300000010. Items must stay below 2^32, or they would spill into
// the loop number.
std::uint64_t Cursor(std::uint32_t loop, std::size_t item) {
    return (std::uint64_t{loop} << 32) | item;
}

using Clock = std::chrono::steady_clock;

// A build without threads (the browser's) runs every loop on the caller,
// however many cores the machine reports.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr int kMaxWorkers = 0;
#else
constexpr int kMaxWorkers = 64;
#endif

// How long the calling thread waits on its core for the items the others are
// running before it lets another thread have the core. A yield on a busy
// machine hands the core to another process for a whole time slice
// (milliseconds), while a chunk takes microseconds; only a thread that lost
// its core, maybe to the caller itself, makes the wait longer.
constexpr std::chrono::microseconds kWaitOnCore{200};

/// Tells the core that this thread is waiting for another.
void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

WorkerPool::WorkerPool(int workers) {
    const int count = std::clamp(workers, 0, kMaxWorkers);
    threads_.reserve(static_cast<std::size_t>(count));
    for (int lane = 1; lane <= count; ++lane)
        threads_.emplace_back([this, lane] { Work(lane); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

WorkerPool::Timing WorkerPool::RunErased(std::size_t count, std::size_t chunk, void* context,
                                         Trampoline call) {
    const Clock::time_point start = Clock::now();
    chunk = std::max<std::size_t>(chunk, 1);
    if (threads_.empty() || count <= chunk) {
        for (std::size_t i = 0; i < count; ++i)
            call(context, 0, i);
        return {Seconds(start, Clock::now()), 0, 1};
    }
    Loop loop;
    {
        std::lock_guard lock(mutex_);
        loop = {loop_.number + 1, count, chunk, context, call};
        loop_ = loop;
        done_.store(0, std::memory_order_relaxed);
        cursor_.store(Cursor(loop.number, 0), std::memory_order_relaxed);
    }
    wake_.notify_all();
    const std::size_t ran = Share(0, loop);
    const Clock::time_point shared = Clock::now();
    // What is left is being run by the threads that took it.
    const Clock::time_point yieldFrom = shared + kWaitOnCore;
    while (done_.load(std::memory_order_acquire) != count) {
        if (Clock::now() < yieldFrom)
            SpinPause();
        else
            std::this_thread::yield();
    }
    return {Seconds(start, shared), Seconds(shared, Clock::now()),
            static_cast<double>(ran) / static_cast<double>(count)};
}

std::size_t WorkerPool::Share(int lane, const Loop& loop) {
    std::size_t ran = 0;
    std::uint64_t cursor = cursor_.load(std::memory_order_relaxed);
    for (;;) {
        const std::size_t first = cursor & 0xffffffffu;
        if ((cursor >> 32) != loop.number || first >= loop.count)
            return ran;
        const std::size_t last = std::min(first + loop.chunk, loop.count);
        if (!cursor_.compare_exchange_weak(cursor, Cursor(loop.number, last),
                                           std::memory_order_relaxed))
            continue;
        for (std::size_t i = first; i < last; ++i)
            loop.call(loop.context, lane, i);
        done_.fetch_add(last - first, std::memory_order_release);
        ran += last - first;
        cursor = cursor_.load(std::memory_order_relaxed);
    }
}

void WorkerPool::Work(int lane) {
    Loop loop;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Comparing numbers means a thread that slept through several loops joins only the
            // latest.
            wake_.wait(lock, [&] { return stopping_ || loop_.number != loop.number; });
            if (stopping_)
                return;
            loop = loop_;
        }
        Share(lane, loop);
    }
}

}  // namespace nav
