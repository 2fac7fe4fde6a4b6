/*
 * Walks the bridge from player class to activity to vibrator, as each handle is needed to get the
 * next, and checks that foreign or null handles yield nothing.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/desktop/DesktopVibrationBridge.h"

namespace {

TEST(DesktopVibrationBridgeTest, ChainLeadsToTheRumbleServiceAndCallsReturnWithoutAPad) {
    platform::DesktopVibrationBridge bridge;
    const engine::BridgeHandle playerClass = bridge.FindPlayerClass();
    // Without SDL's controller support the chain has no first handle, so there is nothing to test.
    if (!playerClass)
        GTEST_SKIP() << "SDL's game-controller subsystem is not available here";
    const engine::BridgeHandle activity = bridge.CurrentActivity(playerClass);
    ASSERT_TRUE(activity);
    const engine::BridgeHandle vibrator = bridge.VibratorService(activity);
    ASSERT_TRUE(vibrator);
    EXPECT_NE(vibrator, activity);

    bridge.Vibrate(vibrator, 20);
    // Negative durations and ones beyond 32 bits must simply return.
    bridge.Vibrate(vibrator, -5);
    bridge.Vibrate(vibrator, std::int64_t{1} << 40);
    bridge.Cancel(vibrator);
}

TEST(DesktopVibrationBridgeTest, HandlesItDidNotGiveLeadNowhere) {
    platform::DesktopVibrationBridge bridge;
    const engine::BridgeHandle stranger = std::make_shared<int>(7);
    EXPECT_FALSE(bridge.CurrentActivity(stranger));
    EXPECT_FALSE(bridge.CurrentActivity(nullptr));
    EXPECT_FALSE(bridge.VibratorService(stranger));
    // The bridge's own handle is refused too when it is of the wrong stage.
    EXPECT_FALSE(bridge.VibratorService(bridge.FindPlayerClass()));
    bridge.Vibrate(stranger, 10);
    bridge.Cancel(nullptr);
}

}  // namespace
