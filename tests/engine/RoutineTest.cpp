/*
 * Checks the life of coroutines that components start: when they step, how waits follow game time,
 * and what ends them. Routines such as Steps write the frame number of each step into a Trace on
 * the test's stack, and a ScopeCounter inside the coroutine shows when its frame is destroyed. The
 * tests start routines through a Clerk, advance the fixture's scene by frames, then compare the
 * trace and the number of routines the scene still holds. Routines keep raw pointers to their
 * traces, so a routine must end before its trace goes out of scope.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "HookRecorder.h"
#include "SceneFixture.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace engine {
namespace {

using testing_support::SceneFixture;

/// What a routine saw: the frame of each step and whether its frame was freed.
struct Trace {
    std::vector<int> stepFrames;
    int released = 0;
};

/// Notes a step, waits `seconds`, notes again; `repeats` times.
Routine Steps(const Time* time, Trace* trace, float seconds, int repeats) {
    // Lives in the coroutine frame, so it counts once whether the routine runs to its end or is
    // destroyed while waiting.
    ScopeCounter guard{&trace->released};
    // Noted before any wait, so a full run leaves repeats + 1 entries.
    trace->stepFrames.push_back(time->frameCount);
    for (int i = 0; i < repeats; ++i) {
        co_await Wait(seconds);
        trace->stepFrames.push_back(time->frameCount);
    }
}

Routine Forever(const Time* time, Trace* trace) {
    // Not a coroutine itself: it passes on the one Steps makes, with so many repeats that only
    // outside action ends it. A wait of 0 means one step per frame.
    return Steps(time, trace, 0, 1 << 30);
}

Routine Throws(Trace* trace) {
    ScopeCounter guard{&trace->released};
    // Puts the throw in a later frame, while the scene resumes the routine, rather than inside the
    // StartRoutine call.
    co_await Wait(0);
    throw std::runtime_error("shelf is empty");
}

class Clerk : public Component {};

class RoutineTest : public SceneFixture {
protected:
    Clerk& MakeClerk(Transform* parent = nullptr) {
        return scene.CreateObject("Clerk", parent).AddComponent<Clerk>();
    }
    // A pointer, not a copy, because routines must read the frame count as it is at each step.
    const Time* clock() const { return &scene.time; }
};

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWait) {
    Clerk& clerk = MakeClerk();
    StepFrames(4);
    Trace trace;
    clerk.StartRoutine(Steps(clock(), &trace, 0, 2));
    EXPECT_EQ(trace.stepFrames, (std::vector<int>{4}));
    // One frame more than the two waits need: the routine ends in frame 6 and frame 7 must add
    // nothing.
    StepFrames(3);
    EXPECT_EQ(trace.stepFrames, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(trace.released, 1);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, WaitResumesInTheFirstFrameThatFarPastItsStart) {
    struct Case {
        float seconds;
        int framesLater;
    };
    // Started between frames 10 and 11.
    const Case cases[] = {{0, 1},     {-1, 1},    {kDt, 1},   {0.05f, 6},
                          {0.2f, 24}, {0.5f, 60}, {1.0f, 120}};
    Clerk& clerk = MakeClerk();
    StepFrames(10);
    // Sized once up front, since the routines hold pointers to the elements and growth would move
    // them.
    std::vector<Trace> traces(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        clerk.StartRoutine(Steps(clock(), &traces[i], cases[i].seconds, 1));
    }
    StepFrames(150);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "wait " << cases[i].seconds);
        EXPECT_EQ(traces[i].stepFrames, (std::vector<int>{10, 10 + cases[i].framesLater}));
    }
}

TEST_F(RoutineTest, EachWaitCountsFromTheFrameItBegins) {
    Clerk& clerk = MakeClerk();
    Trace trace;
    clerk.StartRoutine(Steps(clock(), &trace, 0.1f, 3));
    StepSeconds(1);
    // 0.1 s is 12 frames, and each wait starts where the previous one resumed: 0, 12, 24, 36.
    EXPECT_EQ(trace.stepFrames, (std::vector<int>{0, 12, 24, 36}));
}

TEST_F(RoutineTest, PausedGameTimeHoldsTimedWaitsButNotAWaitForTheNextFrame) {
    Clerk& clerk = MakeClerk();
    Trace timed;
    Trace nextFrame;
    clerk.StartRoutine(Steps(clock(), &timed, 0.1f, 1));
    clerk.StartRoutine(Steps(clock(), &nextFrame, 0, 1));
    // Set after both routines have begun waiting, so the pause must affect waits already under
    // way.
    scene.time.timeScale = 0;
    StepFrames(100);
    EXPECT_EQ(timed.stepFrames, (std::vector<int>{0}));
    EXPECT_EQ(nextFrame.stepFrames, (std::vector<int>{0, 1}));
    scene.time.timeScale = 1;
    StepSeconds(0.1f);
    // The 100 paused frames count for nothing; the full 0.1 s has to pass after the pause.
    EXPECT_EQ(timed.stepFrames.size(), 2u);
}

TEST_F(RoutineTest, DestroyedOwnerEndsTheRoutineAndFreesItsFrame) {
    Clerk& clerk = MakeClerk();
    Trace trace;
    clerk.StartRoutine(Forever(clock(), &trace));
    StepFrames(3);
    scene.Destroy(clerk.gameObject());
    // Checked before another frame runs: destroying the owner drops the routine from the scene at
    // once.
    EXPECT_EQ(scene.routines().count(), 0u);
    StepFrames(3);
    EXPECT_EQ(trace.stepFrames, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(trace.released, 1);
}

TEST_F(RoutineTest, DeactivatedParentEndsTheRoutineForGood) {
    GameObject& counter = scene.CreateObject("Counter");
    Clerk& clerk = MakeClerk(&counter.transform());
    Trace trace;
    clerk.StartRoutine(Forever(clock(), &trace));
    StepFrames(2);
    // Only the parent is switched off. The clerk's own state is untouched, yet its routine ends
    // because the object is no longer active in the hierarchy.
    counter.SetActive(false);
    StepFrames(1);
    EXPECT_EQ(trace.released, 1);
    counter.SetActive(true);
    StepFrames(3);
    EXPECT_EQ(trace.stepFrames, (std::vector<int>{0, 1, 2}));
}

/// A routine that never got to run has no locals yet; its frame holds only its arguments.
Routine HoldsToken(std::shared_ptr<int> /*token*/, Trace* trace) {
    trace->stepFrames.push_back(0);
    co_await Wait(0);
}

TEST_F(RoutineTest, RoutineStartedOnAnInactiveObjectNeverRunsAndIsFreed) {
    Clerk& clerk = MakeClerk();
    clerk.gameObject().SetActive(false);
    Trace trace;
    auto token = std::make_shared<int>(0);
    // Watches the token without keeping it alive. Once the token is moved into the coroutine's
    // argument, the frame holds the only reference, so expiry proves that the frame was freed.
    const std::weak_ptr<int> frameHolds = token;
    clerk.StartRoutine(HoldsToken(std::move(token), &trace));
    EXPECT_TRUE(frameHolds.expired());
    StepFrames(2);
    EXPECT_TRUE(trace.stepFrames.empty());
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, DisabledComponentKeepsItsRoutines) {
    Clerk& clerk = MakeClerk();
    Trace trace;
    clerk.StartRoutine(Steps(clock(), &trace, 0, 3));
    // Disabling the component is weaker than deactivating its object: the object stays active, and
    // the waits go on to their end.
    clerk.SetEnabled(false);
    StepFrames(3);
    EXPECT_EQ(trace.stepFrames, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(RoutineTest, StopAllRoutinesEndsOnlyThatComponentsRoutines) {
    Clerk& stopped = MakeClerk();
    Clerk& other = MakeClerk();
    Trace a, b, c;
    stopped.StartRoutine(Forever(clock(), &a));
    stopped.StartRoutine(Forever(clock(), &b));
    other.StartRoutine(Forever(clock(), &c));
    StepFrames(1);
    stopped.StopAllRoutines();
    StepFrames(2);
    EXPECT_EQ(a.stepFrames, (std::vector<int>{0, 1}));
    EXPECT_EQ(b.stepFrames, (std::vector<int>{0, 1}));
    EXPECT_EQ(c.stepFrames, (std::vector<int>{0, 1, 2, 3}));
    // Two releases and one routine left: `c` belongs to another component and keeps running.
    EXPECT_EQ(a.released + b.released + c.released, 2);
    EXPECT_EQ(scene.routines().count(), 1u);
    // The last routine ends while its trace, on this stack, is still there.
    other.StopAllRoutines();
    StepFrames(1);
    EXPECT_EQ(c.released, 1);
}

/// Starts a second routine from inside its first step after a wait.
Routine StartsAnother(Clerk* clerk, const Time* time, Trace* outer, Trace* inner) {
    co_await Wait(0);
    outer->stepFrames.push_back(time->frameCount);
    clerk->StartRoutine(Steps(time, inner, 0, 2));
}

TEST_F(RoutineTest, RoutineStartedByARoutineRunsItsFirstStepAtOnceAndResumesNextFrame) {
    Clerk& clerk = MakeClerk();
    Trace outer, inner;
    clerk.StartRoutine(StartsAnother(&clerk, clock(), &outer, &inner));
    StepFrames(1);
    EXPECT_EQ(outer.stepFrames, (std::vector<int>{1}));
    // Inner starts while the scene is resuming routines in frame 1. Its own wait begins in that
    // frame and must not be served by the same pass, so its next steps fall in frames 2 and 3.
    EXPECT_EQ(inner.stepFrames, (std::vector<int>{1}));
    StepFrames(2);
    EXPECT_EQ(inner.stepFrames, (std::vector<int>{1, 2, 3}));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithOneLogLine) {
    Clerk& clerk = MakeClerk();
    Trace trace;
    clerk.StartRoutine(Throws(&trace));
    StepFrames(3);
    // Unwinding destroys the routine's locals, so a throw frees the guard just as a normal end
    // does.
    EXPECT_EQ(trace.released, 1);
    EXPECT_EQ(scene.routines().count(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error, "ROUTINE: a routine failed: shelf is empty"), 1);
}

}  // namespace
}  // namespace engine
