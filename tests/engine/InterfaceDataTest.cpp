/*
 * Checks the state an Animator keeps for its readers and the conditions under which a Button
 * passes on a click. Both are driven by direct calls, so no frame has to run.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Scene.h"

namespace engine {
namespace {

using testing_support::SceneFixture;

class InterfaceDataTest : public SceneFixture {};

TEST_F(InterfaceDataTest, TriggerFiresOnceAndBoolsReadFalseUntilSet) {
    Animator& animator = scene.CreateObject("Figure").AddComponent<Animator>();
    EXPECT_FALSE(animator.GetBool("walk"));
    EXPECT_FALSE(animator.ConsumeTrigger("throw"));

    animator.SetBool("walk", true);
    animator.SetTrigger("throw");
    EXPECT_TRUE(animator.GetBool("walk"));
    EXPECT_FALSE(animator.GetBool("Walk"));
    EXPECT_TRUE(animator.IsTriggerSet("throw"));
    // Consuming reads the trigger and clears it, so a second call gets false, while IsTriggerSet
    // only looks.
    EXPECT_TRUE(animator.ConsumeTrigger("throw"));
    EXPECT_FALSE(animator.ConsumeTrigger("throw"));

    animator.SetTrigger("throw");
    animator.ResetTrigger("throw");
    EXPECT_FALSE(animator.IsTriggerSet("throw"));
    EXPECT_TRUE(animator.GetBool("walk"));
}

TEST_F(InterfaceDataTest, ButtonClicksOnlyWhileActiveAndEnabled) {
    GameObject& panel = scene.CreateObject("Panel");
    Button& button = scene.CreateObject("Buy", &panel.transform()).AddComponent<Button>();
    int clicks = 0;
    // A click without a handler does nothing.
    button.Click();
    button.onClick = [&] { ++clicks; };
    button.Click();
    panel.SetActive(false);
    button.Click();
    panel.SetActive(true);
    button.SetEnabled(false);
    button.Click();
    button.SetEnabled(true);
    button.Click();
    // Counted are the click before the panel was hidden and the one after everything was on again.
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace engine
