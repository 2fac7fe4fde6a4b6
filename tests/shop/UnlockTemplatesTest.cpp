/*
 * Checks an unlock zone from its price widget to the desk it sells, by moving a figure on and off
 * the spot where it pays. The fixture builds managers, interface root and figure first, then the
 * zone, and runs one frame before the test body. The payment tests move the figure with StandAt,
 * which also steps the scene, and then read the wallet.
 */
#include "shop/looks/UnlockTemplates.h"

#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "economy/GameManager.h"
#include "economy/SaveManager.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "physics/CapsuleCollider.h"
#include "physics/Rigidbody.h"
#include "player/UnlockUI.h"
#include "shop/scene/ShopLayout.h"
#include "shop/looks/ShopTemplates.h"

namespace {

using namespace shopfloor;

/// One zone for the iphone desk where the shipped shop has it, the
/// managers and an interface root, and a figure moved by hand through the
/// physics world, so the zone hears real contacts.
class UnlockTemplatesTest : public testing_support::SceneFixture {
protected:
    static constexpr DeviceKind kKind = DeviceKind::iphone;

    UnlockTemplatesTest() {
        scene.Build([&] {
            engine::GameObject& manager = scene.CreateObject("GameManager");
            auto& gameManager = manager.AddComponent<GameManager>();
            wallet = &manager.AddComponent<SaveManager>();
            gameManager.customerManager =
                scene.CreateObject("CustomerManager").AddComponent<CustomerManager>();
            engine::GameObject& root = scene.CreateObject("UIRoot2");
            root.tag = "UIRoot2";
            root.AddComponent<engine::Canvas>();
            engine::GameObject& figure = scene.CreateObject("Player");
            figure.tag = "Player";
            figure.transform().SetPosition(Start());
            body = &figure.AddComponent<physics::Rigidbody>(physics::RigidbodySettings{true});
            // The centre at 0.9 is half the 1.8 height, so the capsule's foot sits on the figure's
            // origin.
            figure.AddComponent<physics::CapsuleCollider>(
                physics::CapsuleColliderSettings{{0, 0.9f, 0}, 0.45f, 1.8f, false});
        });
        zone = shop::BuildUnlockZone(scene, DeskPlace(), "iphone_desk", 100,
                                     shop::DeskTemplate(kKind));
        StepFrames(1);
    }

    /// Where the shipped shop sells its first desk, and where the figure starts.
    static glm::vec3 DeskPlace() { return shop::ShippedLayout().desks[0].zone.position; }
    static glm::vec3 Start() { return shop::ShippedLayout().playerStart; }

    /// Puts the figure at `where` and lets `seconds` pass.
    void StandAt(glm::vec3 where, float seconds) {
        // Time passes in whole frames of 1/120 s, rounded up: 0.02 s gives 3 frames.
        body->MovePosition(where);
        StepSeconds(seconds);
    }

    // Scans the scene and keeps the first desk found; null until the zone has built one, so
    // callers assert before using it.
    Desk* BuiltDesk() const {
        Desk* found = nullptr;
        scene.ForEachObject([&](engine::GameObject& object) {
            if (!found)
                found = object.GetComponent<Desk>();
        });
        return found;
    }

    SaveManager* wallet = nullptr;
    physics::Rigidbody* body = nullptr;
    // A Ref rather than a raw pointer, because the zone goes away during a test and the reference
    // then tests false.
    engine::Ref<UnlockManager> zone;
};

TEST_F(UnlockTemplatesTest, WidgetShowsThePriceOnARingAndAMoneyIcon) {
    ASSERT_TRUE(zone && zone->unlockUI);
    const UnlockUI& widget = *zone->unlockUI;
    ASSERT_TRUE(widget.cashObj && widget.textMesh && widget.fill);
    EXPECT_EQ(widget.fill->sprite, "ring");
    EXPECT_EQ(widget.fill->fillAmount, 0);
    EXPECT_EQ(widget.textMesh->text, "$100");
    EXPECT_NE(widget.cashObj->GetComponent<engine::Image>(), nullptr);
}

TEST_F(UnlockTemplatesTest, FigureAtTheDeskStandPaysTheZoneAndGetsTheDesk) {
    StandAt(Start(), 0.5f);
    EXPECT_EQ(wallet->MyMoney(), 200);

    StandAt(shop::ZoneStand(DeskPlace()), 1);
    // The opening 200 less the price of 100: one second pays the whole price and takes no more.
    EXPECT_EQ(wallet->MyMoney(), 100);
    EXPECT_FALSE(zone);
    Desk* desk = BuiltDesk();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->savestr, "iphone_desk");
    EXPECT_EQ(desk->transform().position(), DeskPlace());
    EXPECT_TRUE(CustomerManager::instance->canSpawnCus);
}

TEST_F(UnlockTemplatesTest, WalkingOffTheMatStopsThePayments) {
    StandAt(shop::ZoneStand(DeskPlace()), 0.18f);
    // These few frames let the figure's leaving take effect before the balance is read.
    StandAt(Start(), 0.02f);
    const std::int64_t left = wallet->MyMoney();
    // Without a payment, the unchanged balance below would prove nothing.
    EXPECT_LT(left, 200);
    StandAt(Start(), 1);
    EXPECT_EQ(wallet->MyMoney(), left);
    // The saved value is the amount paid so far, not what remains: with 150 left in the wallet it
    // reads 50.
    EXPECT_EQ(engine::Prefs::GetString("currBuildValue_iphone_desk"), std::to_string(200 - left));

    // Standing on the desk's own place pays nothing: that is where the desk will stand.
    StandAt(DeskPlace(), 1);
    EXPECT_EQ(wallet->MyMoney(), left);
}

}  // namespace
