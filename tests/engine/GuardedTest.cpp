/*
 * Checks that an exception from a hook or callback becomes one error line and goes no further. The
 * first test throws from an Update inside a running scene and reads the journal for what still
 * ran; the second calls Guarded directly and checks its return value, the text it logs and when it
 * asks for the place's name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "HookRecorder.h"
#include "SceneFixture.h"
#include "engine/Guarded.h"
#include "engine/Log.h"

namespace engine {
namespace {

using testing_support::SceneFixture;

struct Failure {
    const char* name;
    std::function<void()> hook;
    const char* line;
};

// An exception derived from std::exception adds its what() to the line; other types have no such
// text, so the line says so in fixed words.
const Failure kFailures[] = {
    {"a std::exception", [] { throw std::runtime_error("shelf is empty"); },
     "Desk: Update failed: shelf is empty"},
    {"a number", [] { throw 42; },
     "Desk: Update failed: it threw something that is not a std::exception"},
    {"a text", [] { throw "no boxes"; },
     "Desk: Update failed: it threw something that is not a std::exception"},
};

class GuardedHooks : public SceneFixture {};

TEST_F(GuardedHooks, WhateverAnUpdateThrowsIsLoggedOnceAndTheFrameGoesOn) {
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        LogCapture lines;
        auto journal = std::make_shared<Journal>();
        auto& failing = scene.CreateObject("Desk").AddComponent<HookRecorder>(journal, "desk");
        scene.CreateObject("Pile").AddComponent<HookRecorder>(journal, "pile");
        failing.onUpdate = failure.hook;
        scene.Tick(kDt);
        EXPECT_EQ(lines.Count(LogLevel::Error, failure.line), 1);
        EXPECT_EQ(lines.lines().size(), 1u);
        // The rest of the frame ran: the next component, and the failing one's LateUpdate.
        EXPECT_NE(std::find(journal->begin(), journal->end(), "pile.Update"), journal->end());
        EXPECT_NE(std::find(journal->begin(), journal->end(), "desk.LateUpdate"), journal->end());
        // The failing object must be out of action before the next case ticks the same scene, or
        // its error would be a second line there and break the count of one.
        failing.onUpdate = nullptr;
        scene.Destroy(failing.gameObject());
    }
}

TEST(Guarded, NamesThePlaceOnlyWhenTheCallFailed) {
    LogCapture lines;
    int named = 0;
    // A place can be a callable as well as a text; named counts how often it is asked.
    const auto where = [&] {
        ++named;
        return std::string("SCHEDULER: \"Audit\"");
    };
    EXPECT_TRUE(Guarded(where, [] {}));
    EXPECT_EQ(named, 0);
    EXPECT_FALSE(Guarded(where, [] { throw 42; }));
    EXPECT_EQ(named, 1);
    EXPECT_FALSE(Guarded("TWEEN: a callback", [] { throw std::logic_error("no target"); }));
    EXPECT_EQ(lines.Count(LogLevel::Error,
                          "SCHEDULER: \"Audit\" failed: it threw something that "
                          "is not a std::exception"),
              1);
    EXPECT_EQ(lines.Count(LogLevel::Error, "TWEEN: a callback failed: no target"), 1);
}

}  // namespace
}  // namespace engine
