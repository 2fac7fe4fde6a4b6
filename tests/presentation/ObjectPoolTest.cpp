/*
 * Checks that a pool hands released objects out again last in, first out, runs its callbacks, and
 * logs an error when the object on top of its stack is released again. The pool tests each build a
 * pool of their own, while the list tests borrow from the one shared pool behind ListPool<int>, so
 * lists left there by one test are still present for the next. A log capture has to exist before
 * the releases whose messages it counts.
 */
#include "presentation/ObjectPool.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "presentation/ListPool.h"

namespace {

// If the pool's wording changes, the checks that expect one message fail, but those that expect
// none go on passing without proving anything.
constexpr const char* kDoubleRelease =
    "Internal error. Trying to destroy object that is already released to pool.";

struct Widget {
    int uses = 0;
};

void ExpectCountsAddUp(const Vex::ObjectPool<Widget>& pool) {
    EXPECT_EQ(pool.countActive() + pool.countInactive(), pool.countAll());
}

TEST(ObjectPoolTest, CreatesOnlyWhenTheStackIsEmpty) {
    Vex::ObjectPool<Widget> pool;
    Widget& a = pool.Get();
    Widget& b = pool.Get();
    EXPECT_EQ(pool.countAll(), 2);
    EXPECT_EQ(pool.countActive(), 2);
    ExpectCountsAddUp(pool);

    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(pool.countInactive(), 2);
    ExpectCountsAddUp(pool);

    // Last in, first out, and nothing new while objects wait.
    EXPECT_EQ(&pool.Get(), &b);
    EXPECT_EQ(&pool.Get(), &a);
    EXPECT_EQ(pool.countAll(), 2);
    // Both waiting objects are out again by now, so this Get has to create a third.
    EXPECT_NE(&pool.Get(), &a);
    EXPECT_EQ(pool.countAll(), 3);
    EXPECT_EQ(pool.countInactive(), 0);
    ExpectCountsAddUp(pool);
}

TEST(ObjectPoolTest, ActionsRunOnEveryGetAndRelease) {
    int gets = 0;
    int releases = 0;
    Vex::ObjectPool<Widget> pool(
        [&](Widget& w) {
            ++gets;
            ++w.uses;
        },
        [&](Widget&) { ++releases; });
    Widget& first = pool.Get();
    pool.Release(first);
    Widget& again = pool.Get();
    EXPECT_EQ(&again, &first);
    // The get action runs for a new object as well as for a reused one, and the pool does not
    // reset the widget, so its own counter reaches 2.
    EXPECT_EQ(again.uses, 2);
    EXPECT_EQ(gets, 2);
    EXPECT_EQ(releases, 1);
}

TEST(ObjectPoolTest, ReleasingTheTopObjectAgainIsReportedOnceAndDropped) {
    engine::LogCapture log;
    int releases = 0;
    Vex::ObjectPool<Widget> pool(nullptr, [&](Widget&) { ++releases; });
    Widget& a = pool.Get();
    pool.Release(a);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, kDoubleRelease), 0);
    pool.Release(a);

    EXPECT_EQ(log.Count(engine::LogLevel::Error, kDoubleRelease), 1);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_EQ(pool.countActive(), 0);
    // The pool holds it once: after handing it out, the next Get is a new object.
    EXPECT_EQ(&pool.Get(), &a);
    EXPECT_NE(&pool.Get(), &a);
}

TEST(ObjectPoolTest, OnlyTheTopOfTheStackIsCompared) {
    engine::LogCapture log;
    Vex::ObjectPool<Widget> pool;
    Widget& a = pool.Get();
    Widget& b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    // The stack holds a below b here. Only b is compared, so a goes in a second time and three
    // entries wait although two objects were created.
    pool.Release(a);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, kDoubleRelease), 0);
    EXPECT_EQ(pool.countInactive(), 3);
}

TEST(ListPoolTest, ReturnedListIsEmptyWhenHandedOutAgainAndKeepsItsRoom) {
    std::vector<int>& list = Vex::ListPool<int>::Get();
    list.assign({1, 2, 3, 4, 5});
    const std::size_t room = list.capacity();
    // Taken as a baseline instead of a fixed 1, because the shared pool may already have created
    // lists for other tests in the same process.
    const int created = Vex::ListPool<int>::Shared().countAll();
    Vex::ListPool<int>::Release(list);

    std::vector<int>& again = Vex::ListPool<int>::Get();
    EXPECT_EQ(&again, &list);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(again.capacity(), room);
    EXPECT_EQ(Vex::ListPool<int>::Shared().countAll(), created);
    Vex::ListPool<int>::Release(again);
}

TEST(ListPoolTest, ReleasingTheSameListTwiceInARowLogsAtTheSecondRelease) {
    engine::LogCapture log;
    std::vector<int>& list = Vex::ListPool<int>::Get();
    Vex::ListPool<int>::Release(list);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, kDoubleRelease), 0);
    Vex::ListPool<int>::Release(list);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, kDoubleRelease), 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
