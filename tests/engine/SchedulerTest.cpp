/*
 * Checks delayed and repeating calls on components by stepping a scene and comparing what fired,
 * in which frame and in which order. A test makes one or two Clerks, schedules lambdas on them,
 * advances the scene with StepFrames, StepSeconds or one long Tick, and then compares a local
 * record or the fixture's `fired` list. The expected frame numbers rest on 120 steps to the
 * second, so a delay of 0.2 falls in frame 24.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Scene.h"

namespace engine {
namespace {

using testing_support::SceneFixture;
using Names = std::vector<std::string>;

class Clerk : public Component {};

class SchedulerTest : public SceneFixture {
protected:
    Clerk& MakeClerk(const char* name = "Clerk") {
        return scene.CreateObject(name).AddComponent<Clerk>();
    }
    /// A call that notes `name` in `fired`.
    std::function<void()> Note(std::string name) {
        // The name is copied because the parameter is gone by the time the call fires. `fired` is
        // reached through `this`, so the callable must not outlive the fixture.
        return [this, name] { fired.push_back(name); };
    }

    Names fired;
};

TEST_F(SchedulerTest, InvokeFiresOnceInTheFirstFrameWhoseTimeReachesTheDelay) {
    struct Case {
        float seconds;
        int frame;
    };
    // Zero and negative delays still wait for the next step, here frame 1. The longer ones are the
    // delay times 120: 0.05 gives 6 and 0.5 gives 60.
    const Case cases[] = {{0, 1},     {-1, 1},    {kDt, 1},   {0.05f, 6},
                          {0.2f, 24}, {0.5f, 60}, {1.0f, 120}};
    Clerk& clerk = MakeClerk();
    std::vector<std::vector<int>> firedAt(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Every case uses the same name, so a later Invoke must not replace an earlier one that is
        // still pending.
        clerk.Invoke("Call", cases[i].seconds,
                     [this, &firedAt, i] { firedAt[i].push_back(scene.time.frameCount); });
    }
    StepFrames(150);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "delay " << cases[i].seconds);
        // Comparing with a one-element list catches a wrong frame as well as a second firing.
        EXPECT_EQ(firedAt[i], std::vector<int>{cases[i].frame});
    }
    EXPECT_FALSE(clerk.IsInvoking("Call"));
}

TEST_F(SchedulerTest, DelayCountsFromTheMomentOfTheInvoke) {
    Clerk& clerk = MakeClerk();
    StepFrames(10);
    int firedAt = 0;
    clerk.Invoke("Later", 0.2f, [&] { firedAt = scene.time.frameCount; });
    StepFrames(40);
    // Scheduled after frame 10, and 0.2 s is 24 frames, so the call is due in frame 34 and not in
    // 24.
    EXPECT_EQ(firedAt, 34);
}

TEST_F(SchedulerTest, InvokeRepeatingFiresAfterFirstThenEveryInterval) {
    Clerk& clerk = MakeClerk();
    std::vector<int> frames;
    clerk.InvokeRepeating("Restock", 0.1f, 0.25f, [&] { frames.push_back(scene.time.frameCount); });
    StepFrames(120);
    // The first is at 0.1 × 120 = 12, then one follows every 0.25 × 120 = 30 frames. The next
    // would be 132, past the 120 steps taken.
    EXPECT_EQ(frames, (std::vector<int>{12, 42, 72, 102}));
    EXPECT_TRUE(clerk.IsInvoking("Restock"));
}

TEST_F(SchedulerTest, CancelInvokeCancelsEveryPendingCallOfThatNameOnThatComponent) {
    Clerk& a = MakeClerk("A");
    Clerk& b = MakeClerk("B");
    a.Invoke("Spawn", 0.1f, Note("A.Spawn"));
    a.Invoke("Spawn", 0.3f, Note("A.Spawn"));
    a.InvokeRepeating("Spawn", 0.2f, 0.2f, Note("A.Spawn"));
    a.Invoke("Other", 0.1f, Note("A.Other"));
    b.Invoke("Spawn", 0.1f, Note("B.Spawn"));

    a.CancelInvoke("Spawn");
    a.CancelInvoke("NeverScheduled");

    EXPECT_FALSE(a.IsInvoking("Spawn"));
    EXPECT_TRUE(a.IsInvoking("Other"));
    EXPECT_TRUE(b.IsInvoking("Spawn"));
    StepSeconds(1);
    EXPECT_EQ(fired, (Names{"A.Other", "B.Spawn"}));
}

TEST_F(SchedulerTest, RepeatingCallCanCancelItselfFromInside) {
    Clerk& clerk = MakeClerk();
    int calls = 0;
    clerk.InvokeRepeating("Pulse", 0, 0.1f, [&] {
        if (++calls == 3)
            clerk.CancelInvoke("Pulse");
    });
    StepSeconds(1);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(clerk.IsInvoking("Pulse"));
}

TEST_F(SchedulerTest, CallsOfADestroyedOwnerAreDroppedAndOfAnInactiveOneStillFire) {
    Clerk& gone = MakeClerk("Gone");
    Clerk& asleep = MakeClerk("Asleep");
    gone.Invoke("Ring", 0.1f, Note("Gone.Ring"));
    gone.InvokeRepeating("Tick", 0, 0.05f, Note("Gone.Tick"));
    asleep.Invoke("Ring", 0.1f, Note("Asleep.Ring"));
    asleep.gameObject().SetActive(false);
    // "Tick" would be due in the very first frame, so its absence from `fired` shows that the drop
    // takes effect before any call runs.
    scene.Destroy(gone.gameObject());
    StepSeconds(0.5f);
    EXPECT_EQ(fired, (Names{"Asleep.Ring"}));
}

TEST_F(SchedulerTest, DueCallsFireEarliestFirstThenInTheOrderScheduled) {
    Clerk& clerk = MakeClerk();
    clerk.Invoke("c", 0.03f, Note("c"));
    clerk.Invoke("a", 0.01f, Note("a"));
    clerk.Invoke("b", 0.01f, Note("b"));
    clerk.InvokeRepeating("r", 0.02f, 1, Note("r"));
    // One long frame makes all four calls due together. "a" and "b" tie at 0.01, so the order of
    // scheduling decides between them.
    scene.Tick(0.05f);
    EXPECT_EQ(fired, (Names{"a", "b", "r", "c"}));
}

TEST_F(SchedulerTest, CallScheduledFromACallWaitsForTheNextFrame) {
    Clerk& clerk = MakeClerk();
    std::vector<int> frames;
    clerk.Invoke("Outer", 0, [&] {
        frames.push_back(scene.time.frameCount);
        clerk.Invoke("Inner", 0, [&] { frames.push_back(scene.time.frameCount); });
    });
    StepFrames(3);
    EXPECT_EQ(frames, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, RepeatingCallThatSchedulesManyMoreKeepsFiringWithItsState) {
    Clerk& clerk = MakeClerk();
    int extraCalls = 0;
    std::vector<int> rounds;
    // `round` lives inside the callable, so it counts on only if the same callable is kept from
    // one firing to the next.
    clerk.InvokeRepeating("Wave", 0, 0.1f, [&, round = 0]() mutable {
        rounds.push_back(++round);
        // Enough new calls to move the scheduler's list while this one runs.
        for (int i = 0; i < 64; ++i)
            clerk.Invoke("Extra", 0, [&] { ++extraCalls; });
    });
    StepSeconds(0.35f);
    EXPECT_EQ(rounds, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(extraCalls, 4 * 64);
}

TEST_F(SchedulerTest, RepeatingCallFiresAtMostOnceAFrame) {
    Clerk& clerk = MakeClerk();
    int calls = 0;
    clerk.InvokeRepeating("Spin", 0, 0, [&] { ++calls; });
    StepFrames(10);
    EXPECT_EQ(calls, 10);
    // A frame longer than the interval does not fire it twice.
    clerk.CancelInvoke("Spin");
    calls = 0;
    clerk.InvokeRepeating("Spin", 0, 0.01f, [&] { ++calls; });
    // The frame spans ten intervals of 0.01, yet one call is expected.
    scene.Tick(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, AFailingCallIsReportedAndTheFrameGoesOn) {
    Clerk& clerk = MakeClerk();
    int attempts = 0;
    clerk.InvokeRepeating("Audit", 0, 0.1f, [&] {
        ++attempts;
        throw std::runtime_error("ledger missing");
    });
    clerk.Invoke("Close", 0.05f, Note("close"));
    StepSeconds(0.35f);
    EXPECT_EQ(attempts, 4) << "a repeating call that failed stays scheduled";
    EXPECT_EQ(fired, Names{"close"});
    // The attempts fall at about 0, 0.1, 0.2 and 0.3 s, and each is logged.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "SCHEDULER: \"Audit\" failed: ledger missing"), 4);
}

}  // namespace
}  // namespace engine
