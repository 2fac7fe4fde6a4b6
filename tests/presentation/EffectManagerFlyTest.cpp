/*
 * Checks the award effect, in which icons appear at a start point, scatter, fly to a target and
 * are destroyed, after which one callback runs. The fixture builds a tagged interface root, a
 * parent for the icons and a registered icon template, and then steps the scene's clock. Results
 * are read from the parent's child count, the recorded vibrations and the callback counter.
 */
#include "presentation/EffectManagerFly.h"

#include <gtest/gtest.h>

#include "RecordingVibrationBridge.h"
#include "SceneFixture.h"
#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "presentation/MultiHaptic.h"

namespace {

using shopfloor::EffectManagerFly;

class EffectManagerFlyTest : public testing_support::SceneFixture {
protected:
    EffectManagerFlyTest() {
        // The bridge is shared static state pointing at a member of this fixture, so the
        // destructor has to detach it before the member goes away.
        shopfloor::MultiHaptic::UseBridge(&haptics);
        prefs.SetInt("Haptic", 1);
        scene.Build([&] {
            scene.CreateObject("Camera").AddComponent<engine::Camera>();
            root = &scene.CreateObject("UIRoot");
            root->tag = "UIRoot";
            root->AddComponent<engine::Canvas>();
            parent = &scene.CreateObject("Icons", &root->transform()).transform();
            // This child was there before any icon, so a count of 1 means that no icons are left,
            // and new icons start at index 1.
            scene.CreateObject("Existing", parent);
            effect = &scene.CreateObject("Effects").AddComponent<EffectManagerFly>();
        });
        scene.resources.Register("Coin", engine::Prefab("Coin", [this](engine::GameObject& icon) {
                                     engine::GameObject& art =
                                         scene.CreateObject("Art", &icon.transform());
                                     // The animator sits on a child of the icon rather than on the
                                     // icon itself. The references gathered here let a test see
                                     // the trigger on each spawned icon.
                                     animators.emplace_back(art.AddComponent<engine::Animator>());
                                 }));
    }
    ~EffectManagerFlyTest() override { shopfloor::MultiHaptic::UseBridge(nullptr); }

    void Show(int count, int siblingIndex = -1) {
        effect->ShowAwardEffect(start, target, parent, "Coin", siblingIndex, count,
                                [this] { ++callbacks; });
    }

    testing_support::RecordingVibrationBridge haptics;
    engine::GameObject* root = nullptr;
    engine::Transform* parent = nullptr;
    EffectManagerFly* effect = nullptr;
    std::vector<engine::Ref<engine::Animator>> animators;
    glm::vec3 start{100, 100, 0};
    glm::vec3 target{600, 650, 0};
    int callbacks = 0;
};

TEST_F(EffectManagerFlyTest, ThreeIconsBurstFlyAndCallBackOnceAfterTheLast) {
    Show(3);
    // Each icon gives one 10 ms pulse, and all three come within the call itself, before any frame
    // has run.
    EXPECT_EQ(haptics.vibrations, (std::vector<std::int64_t>{10, 10, 10}));
    ASSERT_EQ(parent->childCount(), 4u);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(parent->GetChild(i)->position(), start);
    }
    for (const auto& animator : animators)
        EXPECT_TRUE(animator->IsTriggerSet("jump"));

    // Early on the timeline every icon is still scattering.
    StepSeconds(0.2f);
    float spread = 0;
    for (std::size_t i = 1; i < 4; ++i) {
        spread = std::max(spread, glm::distance(parent->GetChild(i)->position(), start));
        // The scatter radius is 20; the extra 0.001 absorbs float rounding.
        EXPECT_LE(glm::distance(parent->GetChild(i)->position(), start), 20.001f);
    }
    EXPECT_GT(spread, 0.0f) << "the icons scatter from the start point";
    EXPECT_EQ(callbacks, 0);

    StepSeconds(2.8f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(parent->childCount(), 1u) << "each icon is destroyed on arrival";
    // One more second shows that the callback does not repeat after the flight is over.
    StepSeconds(1);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(EffectManagerFlyTest, NoIconsStillCallsBackAtTheFirstUpdate) {
    Show(0);
    EXPECT_TRUE(haptics.vibrations.empty());
    // Even with nothing to fly, the callback waits for the next update instead of running inside
    // the call.
    EXPECT_EQ(callbacks, 0);
    StepFrames(1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(parent->childCount(), 1u);
}

TEST_F(EffectManagerFlyTest, SiblingIndexPlacesTheIcon) {
    Show(1, 0);
    EXPECT_EQ(parent->GetChild(0)->gameObject().name, "Coin");
    // The default index -1 appends. The parent now holds the first coin, the existing child and
    // the new coin, in that order.
    Show(1);
    EXPECT_EQ(parent->GetChild(2)->gameObject().name, "Coin");
}

TEST_F(EffectManagerFlyTest, WithoutAnInterfaceRootNothingHappens) {
    // The root is found by its tag, so removing the tag hides it although the object still exists.
    // The effect then ends before making icons, vibrating or calling back.
    root->tag = "Untagged";
    Show(2);
    StepSeconds(3);
    EXPECT_EQ(parent->childCount(), 1u);
    EXPECT_TRUE(haptics.vibrations.empty());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(EffectManagerFlyTest, MissingTemplateReturnsNormally) {
    effect->ShowAwardEffect(start, target, parent, "NoSuchIcon", -1, 2, nullptr);
    StepSeconds(3);
    EXPECT_EQ(parent->childCount(), 1u);
}

TEST_F(EffectManagerFlyTest, SwitchedOffIconsFlyWithoutVibrating) {
    prefs.SetInt("Haptic", 0);
    Show(2);
    EXPECT_TRUE(haptics.vibrations.empty());
    EXPECT_EQ(parent->childCount(), 3u);
}

}  // namespace
