/*
 * Makes the fixture's preference store current for one test and steps its scene in fixed frames.
 */
#include "SceneFixture.h"

namespace testing_support {

SceneFixture::SceneFixture() {
    engine::Prefs::Use(&prefs);
}

SceneFixture::~SceneFixture() {
    // The store dies with the fixture, so it must not stay current.
    engine::Prefs::Use(nullptr);
}

void SceneFixture::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        scene.Tick(kDt);
}

void SceneFixture::StepSeconds(float seconds) {
    // The small margin absorbs rounding in the summed frame times, so that 1 second takes 120
    // frames and not 121.
    const double end = scene.time.timeExact + seconds - 1e-6;
    while (scene.time.timeExact < end)
        scene.Tick(kDt);
}

}  // namespace testing_support
