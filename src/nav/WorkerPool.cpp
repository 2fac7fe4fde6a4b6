#include "nav/WorkerPool.h"

#include <algorithm>

namespace nav {
namespace {

// Items taken at a time: enough to keep the shared counter cool, few enough
// that threads finish close together.
constexpr std::size_t kChunk = 16;

}  // namespace

WorkerPool::WorkerPool(int workers) {
    const int count = std::clamp(workers, 0, 64);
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

void WorkerPool::RunErased(std::size_t count, void* context, Trampoline call) {
    if (count == 0)
        return;
    if (threads_.empty() || count <= kChunk) {
        for (std::size_t i = 0; i < count; ++i)
            call(context, 0, i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        count_ = count;
        context_ = context;
        call_ = call;
        next_.store(0, std::memory_order_relaxed);
        busy_ = static_cast<int>(threads_.size());
        ++generation_;
    }
    wake_.notify_all();
    Share(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
}

void WorkerPool::Share(int lane) {
    for (;;) {
        const std::size_t first = next_.fetch_add(kChunk, std::memory_order_relaxed);
        if (first >= count_)
            return;
        const std::size_t last = std::min(first + kChunk, count_);
        for (std::size_t i = first; i < last; ++i)
            call_(context_, lane, i);
    }
}

void WorkerPool::Work(int lane) {
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            seen = generation_;
        }
        Share(lane);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

}  // namespace nav
