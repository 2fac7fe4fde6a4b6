#pragma once
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"

namespace testing_support {

/// A headless scene with a fixed frame time, a seeded random source and an
/// in-memory preference store that is current for the test's lifetime.
class SceneFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 120.0f;

    SceneFixture();
    ~SceneFixture() override;

    /// Runs `frames` frames of kDt.
    void StepFrames(int frames);
    /// Runs frames of kDt until at least `seconds` of game time have passed.
    void StepSeconds(float seconds);
    /// Runs frames of kDt until `done` holds or `seconds` pass; whether it held.
    template <class Done>
    bool RunUntil(Done done, float seconds) {
        const double end = scene.time.timeExact + seconds;
        while (scene.time.timeExact < end && !done())
            StepFrames(1);
        return done();
    }

    engine::PrefsStore prefs;
    engine::LogCapture log;
    engine::Scene scene{12345};
};

}  // namespace testing_support
