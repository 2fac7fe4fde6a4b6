/*
 * Breaks the engine's rules on purpose and expects the program to stop with the matching assert
 * message.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// The promises are checked in the debug (sanitizer) build, where the tests run.
class AssertDeathTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
#ifdef NDEBUG
        // Without asserts the forbidden calls would not stop the program, so the tests are
        // skipped.
        GTEST_SKIP() << "asserts are compiled out of this build";
#endif
        // The child process runs the test again from its start instead of going on from a fork,
        // which suits programs with several threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(AssertDeathTest, UsingARefWhoseObjectWasDestroyedStopsTheProgramThere) {
    GameObject& box = scene.CreateObject("Box");
    const Ref<GameObject> handle(box);
    scene.Destroy(box);
    EXPECT_DEATH(static_cast<void>(handle->name),
                 "ASSERT: .*Ref.h:[0-9]+: used a Ref whose target is absent");
    EXPECT_DEATH(static_cast<void>((*Ref<GameObject>()).name), "used a Ref whose target is absent");
}

TEST_F(AssertDeathTest, MovingATransformUnderItselfOrItsOwnChildStopsTheProgram) {
    Transform& desk = scene.CreateObject("Desk").transform();
    Transform& slot = scene.CreateObject("Slot").transform();
    Transform& device = scene.CreateObject("Device").transform();
    // Desk holds slot and slot holds device, so the check must look further up than the direct
    // parent.
    slot.SetParent(&desk);
    device.SetParent(&slot);
    EXPECT_DEATH(desk.SetParent(&device), "cannot move under itself or under its own child");
    EXPECT_DEATH(desk.SetParent(&desk), "cannot move under itself or under its own child");
}

TEST_F(AssertDeathTest, AComponentIndexPastTheLastComponentStopsTheProgram) {
    GameObject& box = scene.CreateObject("Box");
    // The count itself is the first index past the end.
    EXPECT_DEATH(static_cast<void>(box.component(box.componentCount())),
                 "component index out of range");
}

}  // namespace
}  // namespace engine
