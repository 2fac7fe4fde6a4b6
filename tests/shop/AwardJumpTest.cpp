#include <algorithm>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "SceneFixture.h"
#include "economy/GameManager.h"
#include "engine/Animator.h"
#include "presentation/AwardJump.h"
#include "presentation/EffectManagerFly.h"
#include "shop/feel/BillFlight.h"
#include "shop/scene/ShopScene.h"

namespace {

using namespace shopfloor;

/// The shop's money icons flying to the wallet, as a collection sends them.
class AwardJumpTest : public testing_support::SceneFixture {
protected:
    AwardJumpTest() {
        shop::BuildShopScene(scene);
        StepFrames(1);
    }

    /// Sends one "FlyCash" icon from the screen's middle to the wallet; the icon.
    shop::AwardJump& SendIcon() {
        GameManager& manager = *GameManager::instance;
        manager.effectManagerFly->ShowAwardEffect({640, 360, 0}, manager.endtarhet->position(),
                                                  manager.parentt.get(), "FlyCash", -1, 1, nullptr);
        shop::AwardJump* jump = nullptr;
        // The effect call does not give the icon back, so the scene is searched for it. The last
        // match wins, which is unambiguous only while a single icon is in flight.
        scene.ForEachObject([&](engine::GameObject& object) {
            if (auto* found = object.GetComponent<shop::AwardJump>())
                jump = found;
        });
        EXPECT_NE(jump, nullptr);
        return *jump;
    }
};

TEST_F(AwardJumpTest, ATriggeredIconHopsUpSwellingAndLandsAtItsSize) {
    shop::AwardJump& jump = SendIcon();
    const engine::Transform& face = *jump.face;
    StepSeconds(jump.duration / 2);
    EXPECT_GT(face.localPosition().y, 0.8f * jump.lift);
    EXPECT_GT(face.localScale().x, 1 + 0.8f * jump.swell);
    // Together with the first half this makes 1.5 times the duration, safely past the landing.
    StepSeconds(jump.duration);
    EXPECT_FALSE(jump.jumping());
    EXPECT_NEAR(face.localPosition().y, 0, 1e-3f);
    EXPECT_NEAR(face.localScale().x, 1, 1e-3f);
    EXPECT_FALSE(jump.GetComponent<engine::Animator>()->IsTriggerSet("jump"));
}

// The bill floats up off its start, bows out on its way to the wallet and
// reaches it shrunk, so it does not cover the figure or the amount.
TEST_F(AwardJumpTest, ABillFloatsUpThenArcsToTheWalletShrinking) {
    shop::AwardJump& jump = SendIcon();
    const engine::Ref<shop::BillFlight> flight(*jump.GetComponent<shop::BillFlight>());
    const engine::Ref<engine::Transform> path = flight->path;
    StepSeconds(0.4f);
    EXPECT_GT(path->localPosition().y, 0.8f * flight->hover) << "floating while it waits";
    const float shrink = flight->shrink;
    float widestArc = 0;
    float lastScale = 1;
    while (flight) {
        if (flight->Progress() > 0.4f && flight->Progress() < 0.6f) {
            widestArc = std::max(widestArc, glm::length(glm::vec2(path->localPosition())));
        }
        lastScale = path->localScale().x;
        StepFrames(1);
    }
    EXPECT_GT(widestArc, 50) << "bowed out in the middle of the way";
    EXPECT_LT(lastScale, 1 - 0.8f * shrink) << "small as it reaches the wallet";
}

}  // namespace
