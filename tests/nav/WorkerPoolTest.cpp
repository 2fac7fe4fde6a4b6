#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "nav/WorkerPool.h"

namespace {

/// How often each item of one loop ran.
struct Tally {
    explicit Tally(std::size_t count)
        : runs(std::make_unique<std::atomic<int>[]>(count)), count(count) {}

    int Miscounted() const {
        int wrong = 0;
        for (std::size_t i = 0; i < count; ++i)
            wrong += runs[i].load() != 1 ? 1 : 0;
        return wrong;
    }

    std::unique_ptr<std::atomic<int>[]> runs;
    std::size_t count;
};

// Loops back to back, as the avoidance runs them each frame: a thread that
// wakes late for one loop must take nothing of the next, and a loop is over
// only when every item has run.
TEST(WorkerPool, EveryItemOfEveryLoopRunsOnceBeforeItsLoopReturns) {
    nav::WorkerPool pool(3);
    ASSERT_EQ(pool.lanes(), 4);
    std::unique_ptr<Tally> previous;
    int miscounted = 0;
    int lateRuns = 0;
    for (int loop = 0; loop < 2000; ++loop) {
        const std::size_t count = 1 + static_cast<std::size_t>(loop * 37 % 300);
        auto tally = std::make_unique<Tally>(count);
        std::atomic<int> badLane{0};
        auto item = [&](int lane, std::size_t i) {
            if (lane < 0 || lane >= pool.lanes())
                badLane.fetch_add(1);
            tally->runs[i].fetch_add(1);
        };
        pool.Run(count, item);
        miscounted += tally->Miscounted();
        EXPECT_EQ(badLane.load(), 0);
        if (previous)
            lateRuns += previous->Miscounted();
        previous = std::move(tally);
    }
    EXPECT_EQ(miscounted, 0);
    EXPECT_EQ(lateRuns, 0);
}

}  // namespace
