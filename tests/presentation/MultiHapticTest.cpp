/*
 * Checks the vibration helper, whose bridge and service handles are static and so shared by the
 * whole program. HapTic obeys the stored switch, while Vibrate goes straight to the service. A
 * recording bridge notes the pulses, cancels and look-ups, which the tests then compare.
 */
#include "presentation/MultiHaptic.h"

#include <gtest/gtest.h>

#include "RecordingVibrationBridge.h"
#include "engine/PrefsStore.h"

namespace {

using shopfloor::MultiHaptic;
using testing_support::RecordingVibrationBridge;

class MultiHapticTest : public ::testing::Test {
protected:
    MultiHapticTest() {
        engine::Prefs::Use(&prefs);
        MultiHaptic::UseBridge(&bridge);
    }
    ~MultiHapticTest() override {
        // Both statics point at members of this fixture, so they are cleared before those members
        // are destroyed.
        MultiHaptic::UseBridge(nullptr);
        engine::Prefs::Use(nullptr);
    }

    engine::PrefsStore prefs;
    RecordingVibrationBridge bridge;
};

TEST_F(MultiHapticTest, SwitchedOffNeverVibratesButLooksUpTheServiceOnce) {
    // With no stored value the switch counts as off. The look-up still happens, and its handles
    // are kept, so the second call adds none.
    MultiHaptic::HapTic(2);
    prefs.SetInt("Haptic", 0);
    MultiHaptic::HapTic(1);

    EXPECT_TRUE(bridge.vibrations.empty());
    EXPECT_EQ(bridge.lookUps, 1);
    EXPECT_TRUE(MultiHaptic::playerClass);
    EXPECT_TRUE(MultiHaptic::currentActivity);
    EXPECT_TRUE(MultiHaptic::vibrator);
}

TEST_F(MultiHapticTest, LevelsVibrateTenMillisecondsEach) {
    struct Case {
        int haptic;
        int level;
        std::int64_t milliseconds;
    };
    // Any non-zero switch value counts as on, and level 0 still asks the service.
    for (const Case& c : {Case{1, 1, 10}, Case{1, 2, 20}, Case{5, 2, 20}, Case{1, 0, 0}}) {
        // The bridge keeps adding to its list, so each case starts from an empty one.
        bridge.vibrations.clear();
        prefs.SetInt("Haptic", c.haptic);
        MultiHaptic::HapTic(c.level);
        EXPECT_EQ(bridge.vibrations, std::vector<std::int64_t>{c.milliseconds})
            << "Haptic " << c.haptic << ", level " << c.level;
    }
    // Four calls share the handles found by the first.
    EXPECT_EQ(bridge.lookUps, 1);
}

TEST_F(MultiHapticTest, VibrateIgnoresTheSwitchAndCancelReachesTheService) {
    MultiHaptic::Vibrate(35);
    MultiHaptic::Cancel();
    EXPECT_EQ(bridge.vibrations, std::vector<std::int64_t>{35});
    EXPECT_EQ(bridge.cancels, 1);
}

TEST_F(MultiHapticTest, MissingServiceOrBridgeReturnsNormally) {
    prefs.SetInt("Haptic", 1);
    bridge.hasVibrator = false;
    MultiHaptic::UseBridge(&bridge);
    // Without a service the call ends quietly, even though the switch is on.
    MultiHaptic::HapTic(2);
    MultiHaptic::Cancel();
    EXPECT_TRUE(bridge.vibrations.empty());
    EXPECT_EQ(bridge.cancels, 0);

    MultiHaptic::UseBridge(nullptr);
    MultiHaptic::HapTic(2);
    EXPECT_FALSE(MultiHaptic::vibrator);
}

}  // namespace
