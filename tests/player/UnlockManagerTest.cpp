/*
 * Puts a player on an unlock zone and follows the money: out of the wallet in steps, into the
 * zone's saved progress, and at the full price into a built desk. The fixture makes the player,
 * interface root, floor and customer spawner; NewZone adds a zone and runs its first frame. Tests
 * call the trigger methods directly and then step frames with Drain, which reads payments off the
 * wallet. Progress lives in the preferences under "currBuildValue_" plus the zone's savestr, so
 * that key must be written before the zone is made and must differ between zones in one test. A
 * zone is destroyed once it has built its desk, so tests that reach that point hold it by Ref.
 */
#include "player/UnlockManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ManagerFixture.h"
#include "RecordingVibrationBridge.h"
#include "ShopPieces.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "player/UnlockUI.h"
#include "presentation/MultiHaptic.h"

namespace {

using shopfloor::Desk;
using shopfloor::UnlockManager;
using shopfloor::UnlockUI;
using testing_support::CountNamed;
using testing_support::ExpectNear;

// Objects built from the templates are found again by these names, so nothing else in the scene
// may share them.
constexpr const char* kDeskName = "BuiltDesk";
constexpr const char* kEffectName = "UnlockBurst";

/// A desk of three slots, as a zone's template builds one.
engine::Prefab DeskTemplate() {
    return engine::Prefab(kDeskName, [](engine::GameObject& root) {
        engine::Scene& scene = root.scene();
        root.tag = "Desk";
        auto& desk = root.AddComponent<Desk>();
        desk.realDeviceTemplate = engine::Prefab("Model", [](engine::GameObject&) {});
        desk.realpos = scene.CreateObject("Flights", &root.transform()).transform();
        // Each pass adds one slot and one stand, so putters[i] and targetpos[i] belong together
        // and slot.index equals the position in putters.
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& slotObject = scene.CreateObject("Slot", &root.transform());
            slotObject.transform().SetLocalPosition({static_cast<float>(i), 1, 0});
            auto& slot = slotObject.AddComponent<shopfloor::Putter>();
            slot.desk = desk;
            slot.index = i;
            desk.putters.emplace_back(slot);
            desk.targetpos.emplace_back(scene.CreateObject("Stand", &root.transform()).transform());
        }
    });
}

// The cash icon is a child of its own so that its scale can be checked apart from the widget; text
// and fill sit on the root.
engine::Prefab WidgetTemplate() {
    return engine::Prefab("Widget", [](engine::GameObject& root) {
        auto& widget = root.AddComponent<UnlockUI>();
        widget.cashObj = root.scene().CreateObject("Cash", &root.transform());
        widget.textMesh = root.AddComponent<engine::Text>();
        widget.fill = root.AddComponent<engine::Image>();
    });
}

class UnlockManagerTest : public testing_support::ManagerFixture {
protected:
    // `at` is the scene time after the frame that paid; `amount` is positive when the wallet
    // falls.
    struct Payment {
        double at;
        std::int64_t amount;
    };

    UnlockManagerTest() {
        shopfloor::MultiHaptic::UseBridge(&haptics);
        CreateManager();
        scene.Build([&] {
            engine::GameObject& player = scene.CreateObject("Player");
            player.tag = "Player";
            playerBody = &player.AddComponent<engine::Collider>();
            engine::GameObject& root = scene.CreateObject("UIRoot2");
            root.tag = "UIRoot2";
            root.AddComponent<engine::Canvas>();
            uiRoot = &root.transform();
            floor = &scene.CreateObject("Floor").transform();
            // The floor is shifted and turned so that a zone's local and world pose differ; a desk
            // placed with the wrong one of the two would miss the expected position.
            floor->SetPosition({1, 0, 2});
            floor->SetEulerAngles({0, 30, 0});
            block = &scene.CreateObject("Block");
            spawner = &scene.CreateObject("Spawner").AddComponent<shopfloor::CustomerManager>();
        });
        gameManager->customerManager = *spawner;
        cameraOffset->m_Offset = {0, 0, 0};
        cameraOffset->transform().SetPosition({0, 10, -12});
        cameraOffset->transform().SetEulerAngles({40, 0, 0});
        prefs.SetInt("Haptic", 1);
        prefs.SetString("Money", "1000");
    }

    // The bridge is a member of this fixture, while UseBridge is static and was given its address.
    // Taking it back here, before the members are destroyed, leaves no dangling pointer for later
    // tests.
    ~UnlockManagerTest() override { shopfloor::MultiHaptic::UseBridge(nullptr); }

    /// A zone for `price` in `steps` under the turned floor, after its first frame (null once it
    /// has built its desk).
    engine::Ref<UnlockManager> NewZone(std::int64_t price, int steps,
                                       const std::string& savestr = "zone") {
        UnlockManager* zone = nullptr;
        // All fields are set inside the build callback, before the frame below in which the zone
        // reads its price, steps and saved progress.
        scene.Build([&] {
            engine::GameObject& object = scene.CreateObject("Zone", floor);
            object.transform().SetLocalPosition({3, 0, 1});
            object.transform().SetLocalEulerAngles({0, 60, 0});
            zone = &object.AddComponent<UnlockManager>();
            zone->savestr = savestr;
            zone->needVale = price;
            zone->解锁次数 = steps;
            zone->desk = DeskTemplate();
            zone->unlockEfx = engine::Prefab(kEffectName, [](engine::GameObject&) {});
            zone->unlockuiTemplate = WidgetTemplate();
            zone->blockcell = *block;
        });
        // The Ref is taken before the frame because a zone already paid for destroys itself in it.
        // Callers that dereference the result at once need a zone that is still unpaid.
        engine::Ref<UnlockManager> made(zone);
        StepFrames(1);
        return made;
    }

    /// Runs `seconds` of frames; each fall of the wallet within a frame is one payment.
    std::vector<Payment> Drain(float seconds) {
        std::vector<Payment> payments;
        // The small margin keeps rounding in the summed frame times from adding one frame too
        // many.
        const double end = scene.time.timeExact + seconds - 1e-6;
        while (scene.time.timeExact < end) {
            const std::int64_t before = wallet->MyMoney();
            StepFrames(1);
            // Any change counts, so money coming in during a frame would show up as a negative
            // amount. Tests therefore fill the wallet before they call this.
            if (wallet->MyMoney() != before)
                payments.push_back({scene.time.timeExact, before - wallet->MyMoney()});
        }
        return payments;
    }

    static std::vector<std::int64_t> Amounts(const std::vector<Payment>& payments) {
        std::vector<std::int64_t> amounts;
        for (const Payment& p : payments)
            amounts.push_back(p.amount);
        return amounts;
    }

    /// Runs frames until the wallet falls (at most 1 s).
    void UntilPayment() {
        const std::int64_t before = wallet->MyMoney();
        const double end = scene.time.timeExact + 1;
        while (wallet->MyMoney() == before && scene.time.timeExact < end)
            StepFrames(1);
        // A failed assertion returns from this helper only; the calling test runs on.
        ASSERT_NE(wallet->MyMoney(), before);
    }

    /// The newest live object named `name`, or null.
    engine::GameObject* Named(std::string_view name) const {
        engine::GameObject* found = nullptr;
        // The last match visited wins, so "newest" rests on objects being visited in the order
        // they were made.
        scene.ForEachObject([&](engine::GameObject& object) {
            if (object.name == name)
                found = &object;
        });
        return found;
    }

    engine::GameObject* BuiltDesk() const { return Named(kDeskName); }

    testing_support::RecordingVibrationBridge haptics;
    engine::Collider* playerBody = nullptr;
    engine::Transform* uiRoot = nullptr;
    engine::Transform* floor = nullptr;
    engine::GameObject* block = nullptr;
    shopfloor::CustomerManager* spawner = nullptr;
};

// ---- the drain ----

TEST_F(UnlockManagerTest, PaysInWholeStepsAtItsRateAndTheLastStepPaysTheRest) {
    struct Case {
        std::int64_t price;
        int steps;
        const char* wallet;
        std::vector<std::int64_t> payments;
        bool completes;
    };
    // A step is price / steps cut to whole units: 105 / 10 gives 10.5 and pays 10, so ten steps
    // pay 100 and an eleventh pays the last 5. With 25 in the wallet, two steps of 10 leave 5,
    // which is paid as it stands.
    const Case cases[] = {
        {100, 10, "1000", std::vector<std::int64_t>(10, 10), true},
        // The rest of 5 is below the float step of 10.5.
        {105, 10, "1000", {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 5}, true},
        // A wallet smaller than a step is emptied at once, then the drain waits.
        {100, 10, "7", {7}, false},
        {100, 10, "25", {10, 10, 5}, false},
    };
    for (const Case& c : cases) {
        // Price and wallet go into the key, because the preferences last through the loop and a
        // shared key would start a case with the progress of the one before.
        const std::string savestr = "zone" + std::to_string(c.price) + c.wallet;
        prefs.SetString("Money", c.wallet);
        haptics.vibrations.clear();
        engine::Ref<UnlockManager> zone = NewZone(c.price, c.steps, savestr);
        EXPECT_EQ(prefs.GetString("currBuildValue_" + savestr), "0");
        zone->OnTriggerEnter(*playerBody);

        // The longest case needs 11 payments at 0.05 s, about 0.55 s, so the rest of the time
        // shows that nothing more is taken.
        const std::vector<Payment> payments = Drain(1.5f);
        EXPECT_EQ(Amounts(payments), c.payments) << savestr;
        for (std::size_t i = 1; i < payments.size(); ++i) {
            // Payments can only fall on frames, so a gap may be off by up to one frame.
            EXPECT_NEAR(payments[i].at - payments[i - 1].at, 0.05, kDt + 1e-6) << savestr;
        }
        // Compares count and length together: one vibration of 20 for each payment.
        EXPECT_EQ(haptics.vibrations, std::vector<std::int64_t>(c.payments.size(), 20)) << savestr;
        std::int64_t paid = 0;
        for (std::int64_t p : c.payments)
            paid += p;
        EXPECT_EQ(prefs.GetString("currBuildValue_" + savestr), std::to_string(paid)) << savestr;
        EXPECT_EQ(static_cast<bool>(zone), !c.completes) << savestr;
        // A completed zone is gone by now, so its fields may be read only while the Ref still
        // holds.
        if (zone) {
            EXPECT_EQ(zone->currentNeedValue, c.price - paid) << savestr;
            // An unfinished zone with the player still inside would go on draining. The zone left
            // by the wallet of 7 still wants 93 and would take from the 25 of the next case.
            zone->OnTriggerExit(*playerBody);
        }
    }
}

TEST_F(UnlockManagerTest, StepBelowOneUnitNeverCompletes) {
    // 5 / 10 is half a unit a step, which cuts to 0, so no step ever moves money.
    engine::Ref<UnlockManager> zone = NewZone(5, 10);
    zone->OnTriggerEnter(*playerBody);
    Drain(2);
    EXPECT_TRUE(zone);
    EXPECT_EQ(wallet->MyMoney(), 1000);
    EXPECT_EQ(prefs.GetString("currBuildValue_zone"), "0");
    EXPECT_EQ(BuiltDesk(), nullptr);
}

TEST_F(UnlockManagerTest, OnlyThePlayerStartsAndStopsTheDrain) {
    UnlockManager& zone = *NewZone(100, 10);
    engine::Collider& other = testing_support::MakeVolume(scene, "Customer");
    zone.OnTriggerEnter(other);
    EXPECT_TRUE(Drain(0.5f).empty());

    zone.OnTriggerEnter(*playerBody);
    // At one payment every 0.05 s, 0.11 s has room for two, which leaves the drain running when
    // the other collider exits.
    EXPECT_EQ(Drain(0.11f).size(), 2u);
    zone.OnTriggerExit(other);
    EXPECT_TRUE(zone.unlocking);
}

TEST_F(UnlockManagerTest, LeavingHalfWayKeepsTheAmountAndReEnteringGoesOn) {
    UnlockManager& zone = *NewZone(100, 10);
    zone.OnTriggerEnter(*playerBody);
    // Five payments are due by 0.25 s; stopping at 0.27 s and adding a frame leaves the zone part
    // way to its sixth, so curUnSpeed is above zero.
    ASSERT_EQ(Drain(0.27f).size(), 5u);
    StepFrames(1);
    zone.OnTriggerExit(*playerBody);
    const float gathered = zone.curUnSpeed;
    EXPECT_GT(gathered, 0);

    EXPECT_TRUE(Drain(1).empty());
    EXPECT_EQ(prefs.GetString("currBuildValue_zone"), "50");
    EXPECT_EQ(zone.unlockUI->textMesh->text, "$50");
    EXPECT_FLOAT_EQ(zone.unlockUI->fill->fillAmount, 0.5f);
    // An exit neither clears curUnSpeed nor lets it grow while the player is away.
    EXPECT_EQ(zone.curUnSpeed, gathered);

    zone.OnTriggerEnter(*playerBody);
    EXPECT_EQ(zone.currentNeedValue, 50);
    const std::vector<Payment> rest = Drain(1);
    // 100 less the 50 already paid leaves five steps of 10, so re-entry neither repeats nor skips
    // a step.
    EXPECT_EQ(Amounts(rest), std::vector<std::int64_t>(5, 10));
    EXPECT_NE(BuiltDesk(), nullptr);
}

TEST_F(UnlockManagerTest, EmptyWalletPausesTheDrainUntilMoneyArrives) {
    prefs.SetString("Money", "0");
    UnlockManager& zone = *NewZone(100, 10);
    zone.OnTriggerEnter(*playerBody);
    EXPECT_TRUE(Drain(0.5f).empty());
    // Nothing builds up while the wallet is empty, so money that arrives later is not taken in a
    // burst.
    EXPECT_EQ(zone.curUnSpeed, 0);

    wallet->UpdateMoney(30);
    // 30 units cover three steps of 10, then the drain waits again with 100 - 30 = 70 to go.
    EXPECT_EQ(Amounts(Drain(0.5f)), (std::vector<std::int64_t>{10, 10, 10}));
    EXPECT_EQ(zone.currentNeedValue, 70);
}

// ---- completion ----

TEST_F(UnlockManagerTest, CompletingBuildsTheDeskInPlaceWithAPopInAndAnEffect) {
    // The saved stock under "st_itm_" plus savestr is what the new desk must take over as its
    // curCount.
    prefs.SetInt("st_itm_zone", 2);
    engine::Ref<UnlockManager> zone = NewZone(20, 2);
    // Pose and widget are taken now, because the zone no longer exists when they are compared.
    const glm::vec3 place = zone->transform().position();
    const glm::quat facing = zone->transform().rotation();
    engine::Ref<engine::GameObject> widget = zone->unlockUI->gameObject();
    EXPECT_FALSE(block->activeSelf());
    zone->OnTriggerEnter(*playerBody);
    // Stops in the very frame the zone disappears, so that the desk can be caught at scale 0
    // before the pop-in begins. The time limit ends the loop if the zone never completes.
    while (zone && scene.time.timeExact < 1)
        StepFrames(1);
    ASSERT_FALSE(zone);

    engine::GameObject* built = BuiltDesk();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->transform().parent(), floor);
    ExpectNear(built->transform().position(), place, "desk position");
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(built->transform().rotation(), facing)), 1, 1e-5f);
    ExpectNear(built->transform().localScale(), glm::vec3(0), "scale at completion");
    // The pop-in overshoots: close to 1.1 after 0.2 s, back at 1 by 0.45 s.
    StepSeconds(0.2f);
    EXPECT_NEAR(built->transform().localScale().x, 1.1f, 0.02f);
    StepSeconds(0.25f);
    ExpectNear(built->transform().localScale(), glm::vec3(1), "scale after the pop-in");

    auto* desk = built->GetComponent<Desk>();
    EXPECT_EQ(desk->savestr, "zone");
    EXPECT_EQ(desk->curCount, 2);
    ASSERT_EQ(spawner->desks.size(), 1u);
    EXPECT_EQ(spawner->desks[0].get(), desk);
    EXPECT_TRUE(spawner->canSpawnCus);
    // The widget outlives its zone and is merely switched off.
    ASSERT_TRUE(widget);
    EXPECT_FALSE(widget->activeSelf());
    EXPECT_EQ(prefs.GetString("currBuildValue_zone"), "20");

    engine::GameObject* effect = Named(kEffectName);
    ASSERT_NE(effect, nullptr);
    ExpectNear(effect->transform().position(), place, "effect position");
    ExpectNear(effect->transform().localScale(), glm::vec3(1.6f), "effect scale");
    StepSeconds(1.6f);
    EXPECT_EQ(CountNamed(scene, kEffectName), 0);
}

TEST_F(UnlockManagerTest, PaidZoneBuildsItsDeskAtStartWithoutEffectOrVibration) {
    // Saved progress equal to the price makes the zone complete in the first frame, with no player
    // and no payment.
    prefs.SetString("currBuildValue_zone", "100");
    prefs.SetInt("st_itm_zone", 3);
    engine::Ref<UnlockManager> zone = NewZone(100, 10);

    EXPECT_FALSE(zone);
    engine::GameObject* built = BuiltDesk();
    ASSERT_NE(built, nullptr);
    // Full size already after the first frame, unlike a desk bought in play, which starts at 0.
    ExpectNear(built->transform().localScale(), glm::vec3(1), "desk scale");
    EXPECT_EQ(built->GetComponent<Desk>()->curCount, 3);
    EXPECT_EQ(prefs.GetInt("st_itm_zone"), 3);
    EXPECT_TRUE(spawner->canSpawnCus);
    EXPECT_FALSE(block->activeSelf());
    ASSERT_EQ(uiRoot->childCount(), 1u);
    EXPECT_FALSE(uiRoot->GetChild(0)->gameObject().activeSelf());

    // Leaves time for an effect or vibration that might start late.
    StepSeconds(0.5f);
    EXPECT_EQ(CountNamed(scene, kEffectName), 0);
    EXPECT_TRUE(haptics.vibrations.empty());
    EXPECT_EQ(wallet->MyMoney(), 1000);
}

// ---- the widget ----

TEST_F(UnlockManagerTest, WidgetShowsTheMissingAmountAndTheShareFilled) {
    struct Case {
        std::int64_t price;
        const char* paid;
        const char* text;
        float fill;
    };
    // The text shows price less paid, and the fill is paid / price. 200000 - 76544 = 123456 shows
    // as $123.46K with a fill of 76544 / 200000 = 0.38272; 1049 rounds to $1.05K.
    const Case cases[] = {
        {100, "0", "$100", 0},
        {100, "30", "$70", 0.3f},
        {1049, "0", "$1.05K", 0},
        {200000, "76544", "$123.46K", 0.38272f},
    };
    for (const Case& c : cases) {
        const std::string savestr = std::string("zone") + c.paid + "_" + std::to_string(c.price);
        prefs.SetString("currBuildValue_" + savestr, c.paid);
        UnlockManager& zone = *NewZone(c.price, 10, savestr);
        EXPECT_EQ(zone.unlockUI->textMesh->text, c.text) << savestr;
        EXPECT_NEAR(zone.unlockUI->fill->fillAmount, c.fill, 1e-6f) << savestr;
    }
}

TEST_F(UnlockManagerTest, WidgetFloatsOverTheZoneAndItsIconJumpsAtEachStep) {
    UnlockManager& zone = *NewZone(100, 10);
    UnlockUI& widget = *zone.unlockUI;
    EXPECT_EQ(widget.transform().parent(), uiRoot);
    EXPECT_EQ(widget.unlockparent.get(), &zone.transform());

    // 90 interface units up the screen from the zone's point, wherever that
    // lies (off the top or the side too), scaled with the interface.
    struct Case {
        glm::vec3 floorAt;
        float interfaceScale;
    };
    for (const Case& c : {Case{{-2, 0, 0}, 1}, Case{{-2, 0, 60}, 1}, Case{{-80, 0, 0}, 1},
                          Case{{-2, 0, 0}, 1.5f}}) {
        // The zone is a child of the floor, so moving the floor moves the zone; the frame below
        // lets the widget follow. At interface scale 1.5 the lift is 90 * 1.5 = 135 pixels.
        floor->SetPosition(c.floorAt);
        uiRoot->SetLocalScale(glm::vec3(c.interfaceScale));
        StepFrames(1);
        const glm::vec3 screen =
            scene.mainCamera()->WorldToScreenPoint(zone.transform().position());
        ExpectNear(widget.transform().position(), screen + glm::vec3(0, 90 * c.interfaceScale, 0),
                   "widget position");
    }
    floor->SetPosition({-2, 0, 0});
    uiRoot->SetLocalScale(glm::vec3(1));

    zone.OnTriggerEnter(*playerBody);
    UntilPayment();
    // Steps come every 0.05 s, sooner than the 0.08 s rise, so a second payment would disturb the
    // jump being measured.
    zone.OnTriggerExit(*playerBody);
    // Just before the top of the jump, which takes 0.08 s up and 0.08 s down.
    StepSeconds(0.075f);
    EXPECT_NEAR(widget.cashObj->transform().localScale().x, 1.2f, 0.01f);
    // Now 0.175 s after the payment, past the 0.16 s the whole jump takes.
    StepSeconds(0.1f);
    ExpectNear(widget.cashObj->transform().localScale(), glm::vec3(1), "icon after the jump");
}

// ---- damaged set-up and store ----

TEST_F(UnlockManagerTest, UnreadableProgressCountsAsZeroUntilARealPaymentReplacesIt) {
    prefs.SetString("currBuildValue_damaged", "12x");
    prefs.SetString("currBuildValue_damagedtiny", "12x");
    UnlockManager& zone = *NewZone(100, 10, "damaged");
    UnlockManager& tiny = *NewZone(5, 10, "damagedtiny");
    EXPECT_EQ(zone.unlockUI->textMesh->text, "$100");
    // Starting a zone only reads the damaged text; it does not write a zero over it.
    EXPECT_EQ(prefs.GetString("currBuildValue_damaged"), "12x");

    // A step of nothing is no real change: the text stays for someone to repair.
    tiny.OnTriggerEnter(*playerBody);
    Drain(0.2f);
    EXPECT_EQ(prefs.GetString("currBuildValue_damagedtiny"), "12x");
    tiny.OnTriggerExit(*playerBody);

    zone.OnTriggerEnter(*playerBody);
    EXPECT_EQ(zone.currentNeedValue, 100);
    // 0.06 s has room for a single step of 10, and that first payment counts up from 0.
    EXPECT_EQ(Amounts(Drain(0.06f)), std::vector<std::int64_t>{10});
    EXPECT_EQ(prefs.GetString("currBuildValue_damaged"), "10");
    const std::string report =
        "MONEY: saved \"currBuildValue_damaged\" holds \"12x\", not an amount; it counts as 0";
    // Exactly one report, although the zone has started, been entered and paid since the value was
    // stored.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, report), 1);
}

TEST_F(UnlockManagerTest, ZoneWithoutInterfaceRootOrStepsStillSellsItsDesk) {
    // Has to come before the zone's first frame, which looks for the root by tag. The fixture's
    // uiRoot points to a destroyed object from here on.
    scene.Destroy(uiRoot->gameObject());
    UnlockManager* zone = nullptr;
    scene.Build([&] {
        // This zone gets no widget template, effect or block, and its price stays at the default.
        zone = &scene.CreateObject("Zone").AddComponent<UnlockManager>();
        zone->savestr = "bare";
        zone->解锁次数 = 0;
        zone->desk = DeskTemplate();
    });
    StepFrames(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "UNLOCK: zone \"bare\" finds no interface root tagged \"UIRoot2\""),
              1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "UNLOCK: zone \"bare\" has 0 unlock steps; it takes the price in one"),
              1);
    EXPECT_FALSE(zone->unlockUI);

    zone->OnTriggerEnter(*playerBody);
    // With 0 steps the whole price goes in one payment, and the desk is built without any widget.
    EXPECT_EQ(Amounts(Drain(0.1f)), std::vector<std::int64_t>{100});
    EXPECT_NE(BuiltDesk(), nullptr);
}

}  // namespace
