/*
 * Follows money from a payment to the wallet: GiveCash throws five bundles onto the pile, and
 * GetAllCashToWallet turns the pile into flying icons and a higher balance. The fixture supplies
 * the canvas, icon and vibration recorder this needs. Tests step the clock between the two calls,
 * or leave out the wait to make throw and collection overlap, then check the pile, "cashh" and
 * "Money".
 */
#include <gtest/gtest.h>

#include "ManagerFixture.h"
#include "RecordingVibrationBridge.h"
#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "presentation/EffectManagerFly.h"
#include "presentation/MultiHaptic.h"

namespace {

using shopfloor::GameManager;

/// The manager with everything a collection needs: a camera, the interface
/// root with a canvas, the award fly effect and its "FlyCash" icon.
class PayoutTest : public testing_support::ManagerFixture {
protected:
    PayoutTest() {
        shopfloor::MultiHaptic::UseBridge(&haptics);
        prefs.SetInt("Haptic", 1);
        CreateManager();
        // This second build must follow CreateManager, which sets the gameManager pointer used
        // here.
        scene.Build([&] {
            engine::GameObject& root = scene.CreateObject("UIRoot");
            root.tag = "UIRoot";
            root.AddComponent<engine::Canvas>();
            iconParent = &root.transform();
            wallet3d = &scene.CreateObject("WalletTarget", iconParent).transform();
            wallet3d->SetPosition({640, 680, 0});
            gameManager->effectManagerFly =
                scene.CreateObject("Effects").AddComponent<shopfloor::EffectManagerFly>();
            gameManager->endtarhet = wallet3d;
            gameManager->parentt = iconParent;
        });
        scene.resources.Register("FlyCash", engine::Prefab("FlyCash", [](engine::GameObject& icon) {
                                     icon.AddComponent<engine::Animator>();
                                 }));
        StepFrames(1);
    }
    // The recorder is a member of this fixture, so the bridge is taken away before the recorder is
    // destroyed.
    ~PayoutTest() override { shopfloor::MultiHaptic::UseBridge(nullptr); }

    // The wallet target is also a child of the icon parent, so one child is not an icon.
    std::size_t Icons() const { return iconParent->childCount() - 1; }

    testing_support::RecordingVibrationBridge haptics;
    engine::Transform* iconParent = nullptr;
    engine::Transform* wallet3d = nullptr;
};

TEST_F(PayoutTest, OnePaymentThrowsFiveBundlesOverItsPayingTime) {
    const glm::vec3 above{-2, 3.2f, 5};
    gameManager->GiveCash(1.0f, above);
    EXPECT_EQ(gameManager->pile().size(), 1u) << "the first bundle comes at once";

    std::vector<float> createdAt = {0};
    const float start = scene.time.time;
    // Five bundles over 1 s are due at 0, 0.2, 0.4, 0.6 and 0.8 s. Running on to 1.05 s would also
    // catch a sixth.
    while (scene.time.time - start < 1.05f) {
        const std::size_t before = gameManager->pile().size();
        StepFrames(1);
        if (gameManager->pile().size() > before)
            createdAt.push_back(scene.time.time - start);
    }
    ASSERT_EQ(createdAt.size(), 5u);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(createdAt[k], 0.2f * k, 0.01f) << "bundle " << k;
    EXPECT_EQ(prefs.GetInt("cashh"), 5);
    for (const auto& bundle : gameManager->pile()) {
        EXPECT_EQ(bundle->transform().localScale(), glm::vec3(2));
        const glm::vec3 landed = bundle->transform().position();
        EXPECT_NEAR(landed.x, 4, 1e-4f);
        EXPECT_NEAR(landed.y, 0, 1e-4f);
        EXPECT_NEAR(landed.z, -3, 1e-4f);
    }
}

TEST_F(PayoutTest, ABundleLandsATenthOfASecondAfterItIsThrown) {
    gameManager->GiveCash(1.0f, {0, 3.2f, 0});
    engine::Transform& bundle = gameManager->pile()[0]->transform();
    StepSeconds(0.05f);
    EXPECT_GT(bundle.position().y, 1.0f) << "mid-flight it is lifted by the arc";
    StepSeconds(0.06f);
    EXPECT_NEAR(bundle.position().x, 4, 1e-4f);
    EXPECT_NEAR(bundle.position().z, -3, 1e-4f);
}

TEST_F(PayoutTest, CollectingAPaymentAddsFiftyAndEmptiesThePile) {
    gameManager->GiveCash(1.0f, {0, 3.2f, 0});
    // The last bundle is thrown at 0.8 s and lands a tenth later, so the whole payment is lying on
    // the pile by now.
    StepSeconds(1.1f);
    gameManager->GetAllCashToWallet();
    StepSeconds(0.2f);
    EXPECT_EQ(prefs.GetString("Money"), "250");
    EXPECT_EQ(moneyText->text, "250");
    EXPECT_EQ(prefs.GetInt("cashh"), 0);
    EXPECT_TRUE(gameManager->pile().empty());
    // The first 10 is the vibration length looked for, the second the number expected: five
    // bundles and five icons.
    EXPECT_EQ(std::count(haptics.vibrations.begin(), haptics.vibrations.end(), 10), 10)
        << "one touch per bundle added and one per icon";
}

TEST_F(PayoutTest, CollectingAnEmptyPileEndsAtOnce) {
    gameManager->GetAllCashToWallet();
    EXPECT_EQ(prefs.GetString("Money"), "200");
    // A second collection may start right away: the first one already ended.
    gameManager->GiveCash(0.1f, {0, 3, 0});
    StepSeconds(0.2f);
    gameManager->GetAllCashToWallet();
    StepSeconds(0.2f);
    EXPECT_EQ(prefs.GetString("Money"), "250");
}

TEST_F(PayoutTest, ASecondCollectionWhileOneRunsIsIgnored) {
    gameManager->debugKeys = true;
    // Dropped bundles pay 10 each like thrown ones, so 200 becomes 230, while the saved count
    // falls from 0 to -3.
    for (int i = 0; i < 3; ++i) {
        scene.input.QueueKeyDown(engine::KeyCode::W);
        StepFrames(1);
    }
    gameManager->GetAllCashToWallet();
    gameManager->GetAllCashToWallet();
    StepSeconds(0.5f);
    EXPECT_EQ(prefs.GetString("Money"), "230");
    EXPECT_EQ(prefs.GetInt("cashh"), -3) << "dropped bundles were never counted";
}

TEST_F(PayoutTest, LargePileShowsThreeHundredIconsAndPaysForAll) {
    // Stored after the manager has started, so it sets off no rebuild. It matches the 350 bundles
    // dropped below, which lets the count end at exactly 0.
    prefs.SetInt("cashh", 350);
    gameManager->debugKeys = true;
    for (int i = 0; i < 350; ++i) {
        scene.input.QueueKeyDown(engine::KeyCode::W);
        StepFrames(1);
    }
    ASSERT_EQ(gameManager->pile().size(), 350u);
    // The pile is emptied by the collection, so copies of the handles are needed to look at single
    // bundles afterwards.
    std::vector<engine::Ref<engine::GameObject>> bundles = gameManager->pile();
    gameManager->GetAllCashToWallet();
    StepSeconds(300 * 0.0167f);
    EXPECT_FALSE(bundles[0]->activeSelf());
    EXPECT_TRUE(bundles[340]->activeSelf()) << "past 300 a bundle stays on the floor";
    int iconsSeen = static_cast<int>(Icons());
    // Keeps the highest icon count seen on the way, since icons come and go while the collection
    // runs.
    while (!gameManager->pile().empty()) {
        StepFrames(1);
        iconsSeen = std::max(iconsSeen, static_cast<int>(Icons()));
    }
    EXPECT_EQ(prefs.GetString("Money"), std::to_string(200 + 3500));
    EXPECT_EQ(prefs.GetInt("cashh"), 0);
    EXPECT_FALSE(bundles[340]) << "every bundle is destroyed at the end";
    EXPECT_LE(iconsSeen, 300);
    StepSeconds(4);
    EXPECT_EQ(Icons(), 0u) << "every icon is gone after its flight";
}

TEST_F(PayoutTest, ABundleCollectedMidThrowStopsItsThrow) {
    // Bundles are due only 0.002 s apart, and the collection starts in the same frame, with the
    // first bundle in the air and four still to come. All five must be paid: 200 + 50.
    gameManager->GiveCash(0.01f, {0, 3.2f, 0});
    gameManager->GetAllCashToWallet();
    StepSeconds(0.2f);
    EXPECT_TRUE(gameManager->pile().empty());
    EXPECT_EQ(prefs.GetString("Money"), "250");
}

TEST_F(PayoutTest, SavedPileSurvivesARestart) {
    gameManager->GiveCash(0.5f, {0, 3.2f, 0});
    StepSeconds(0.6f);
    // Only the stored count outlives the manager. The new one needs four waits of 0.01 s after its
    // first bundle, well within 0.1 s.
    scene.Destroy(*manager);
    StepFrames(1);
    CreateManager();
    StepSeconds(0.1f);
    EXPECT_EQ(gameManager->pile().size(), 5u);
}

}  // namespace
