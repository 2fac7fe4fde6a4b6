/*
 * Changes a wallet's balance and watches the scale of the icon that WalletPop animates. The tests
 * call UpdateMoney, step frames and compare the scale with thresholds taken from the component's
 * own swell and duration.
 */
#include "shop/feel/WalletPop.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "economy/SaveManager.h"

namespace {

class WalletPopTest : public testing_support::SceneFixture {
protected:
    WalletPopTest() {
        scene.Build([&] {
            wallet = &scene.CreateObject("Wallet").AddComponent<shopfloor::SaveManager>();
            icon = &scene.CreateObject("Icon");
            pop = &icon->AddComponent<shopfloor::shop::WalletPop>();
            pop->wallet = *wallet;
            pop->parts = {*icon};
        });
    }

    float Scale() const { return icon->transform().localScale().x; }

    shopfloor::SaveManager* wallet = nullptr;
    shopfloor::shop::WalletPop* pop = nullptr;
    engine::GameObject* icon = nullptr;
};

TEST_F(WalletPopTest, TheWalletSwellsWhenMoneyLandsAndSettlesButNotWhenItIsSpent) {
    StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(Scale(), 1);
    wallet->UpdateMoney(10);
    StepSeconds(pop->duration / 2);
    EXPECT_GT(Scale(), 1 + pop->swell * 0.8f);
    StepSeconds(pop->duration);
    EXPECT_FLOAT_EQ(Scale(), 1);
    wallet->UpdateMoney(-10);
    // The same half-way moment at which the gain showed its swell, so a pop on spending would be
    // seen.
    StepSeconds(pop->duration / 2);
    EXPECT_FLOAT_EQ(Scale(), 1);
}

// A collection adds money every frame: the wallet bounces again and again,
// each time back to its size, rather than holding still slightly swollen.
TEST_F(WalletPopTest, MoneyLandingFrameAfterFrameBouncesTheWalletOverAndOver) {
    StepSeconds(0.1f);
    int bounces = 0;
    bool up = false;
    for (int frame = 0; frame < 120; ++frame) {
        wallet->UpdateMoney(10);
        StepFrames(1);
        // Two thresholds keep small wobbles from counting: with a swell of 0.5, a bounce starts
        // above 1.4 and the next needs a drop below 1.1 first.
        if (!up && Scale() > 1 + pop->swell * 0.8f) {
            up = true;
            ++bounces;
        } else if (up && Scale() < 1 + pop->swell * 0.2f) {
            up = false;
        }
    }
    // Three rises need two returns towards rest between them; a wallet held swollen would count
    // one at most.
    EXPECT_GE(bounces, 3);
}

}  // namespace
