/*
 * Runs the shop scene from chosen saved games and checks which unlock zone is on sale, what
 * becomes of money already paid, and how regularly customers are spawned. The saved game is
 * usually written to the prefs store first, then the scene is built and stepped, and both scene
 * and store are read back. Tests that go through many games give each its own store and scene,
 * pointing the shared Prefs at that store and back at the fixture's afterwards. Two tests then
 * hand the shop to the autoplay driver to show that the first desk can still be bought.
 */
#include "shop/scene/ShopScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "SceneFixture.h"
#include "economy/SaveManager.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "player/UnlockManager.h"
#include "player/UnlockUI.h"
#include "shop/autoplay/AutoplayDriver.h"
#include "shop/scene/ShopLayout.h"

namespace {

using namespace shopfloor;

/// The save strings of the zones that can be entered now, and of those
/// whose widget shows, in the scene's order.
struct OnSale {
    // Both lists hold save strings of zones, so a test can compare them with the same expected
    // list.
    std::vector<std::string> zones;
    std::vector<std::string> widgets;
};

// Walks the whole scene and skips objects that are inactive themselves or through a parent. A
// widget is listed by the save string of the zone it belongs to, reached through unlockparent, so
// a widget left showing for a closed zone would appear in one list and not in the other.
OnSale ZonesOnSale(const engine::Scene& scene) {
    OnSale on;
    scene.ForEachObject([&](const engine::GameObject& object) {
        if (!object.activeInHierarchy())
            return;
        if (const auto* zone = object.GetComponent<UnlockManager>())
            on.zones.push_back(zone->savestr);
        if (const auto* widget = object.GetComponent<UnlockUI>())
            on.widgets.push_back(widget->unlockparent->GetComponent<UnlockManager>()->savestr);
    });
    return on;
}

/// The shipped shop, started from a saved game set up by each test.
class ShopSceneTest : public testing_support::SceneFixture {
protected:
    // Values a test wants the shop to start from must be in prefs before this call. With nothing
    // set, the shop opens as a new game.
    void Open() {
        shop::BuildShopScene(scene);
        StepFrames(1);
    }

    /// Saves every zone of the shipped layout as paid in full.
    void BuyEveryZone() {
        const shop::ShopLayout layout = shop::ShippedLayout();
        for (const shop::DeskPlace& desk : layout.desks)
            SetPaid(desk.zone.savestr, desk.zone.needVale);
        for (const shop::RegisterPlace& place : layout.registers) {
            // A register without a zone is not for sale and has no amount to save.
            if (place.zone)
                SetPaid(place.zone->savestr, place.zone->needVale);
        }
    }

    // Amounts are saved as decimal text, one key per zone, and the price is not checked here: a
    // test may save less than the full sum.
    void SetPaid(const std::string& savestr, std::int64_t amount) {
        prefs.SetString("currBuildValue_" + savestr, std::to_string(amount));
    }

    // std::stoll throws if the saved text does not start with a number, which fails the test.
    std::int64_t Paid(const std::string& savestr) const {
        return std::stoll(prefs.GetString("currBuildValue_" + savestr));
    }

    // Looks among the desks the customer manager knows, so a desk counts as built once it is
    // registered there. Empty entries are skipped.
    bool DeskBuilt(const std::string& savestr) const {
        for (const auto& desk : CustomerManager::instance->desks) {
            if (desk && desk->savestr == savestr)
                return true;
        }
        return false;
    }

    // Needs a built scene: the player is found by its tag, and the result is used without a null
    // check.
    engine::Collider* PlayerCollider() const {
        return scene.FindWithTag("Player")->GetComponent<engine::Collider>();
    }
};

TEST_F(ShopSceneTest, TheSpawnersFixedPartStaysOneAndAHalfSecondsThroughAGrownShop) {
    // With every zone paid the shop opens at its full six desks, the size at which a spawn time
    // that depended on the number of desks would show.
    BuyEveryZone();
    Open();
    CustomerManager& spawner = *CustomerManager::instance;
    ASSERT_EQ(spawner.desks.size(), 6u);
    ASSERT_TRUE(spawner.canSpawnCus);
    // Every attempt re-arms the timer: they come 3.0 to 4.5 s apart.
    std::vector<double> attempts;
    float before = spawner.curtt;
    while (scene.time.timeExact < 120) {
        StepFrames(1);
        ASSERT_EQ(spawner.tt, 1.5f) << "at " << scene.time.timeExact << " s";
        // The timer runs down between attempts, so a value higher than the frame before means that
        // an attempt has just re-armed it.
        if (spawner.curtt > before)
            attempts.push_back(scene.time.timeExact);
        before = spawner.curtt;
    }
    // The slowest pace, one attempt in 4.5 s, gives about 26 in 120 s; asking for 24 leaves room
    // for the start.
    ASSERT_GE(attempts.size(), 120u / 5);
    for (std::size_t i = 1; i < attempts.size(); ++i) {
        // Attempts are noticed at frame ends, so each of the two times can be off by a frame;
        // hence two frames of slack at either bound.
        EXPECT_GE(attempts[i] - attempts[i - 1], 3.0 - 2 * kDt) << i;
        EXPECT_LE(attempts[i] - attempts[i - 1], 4.5 + 2 * kDt) << i;
    }
}

TEST_F(ShopSceneTest, ZonesGoOnSaleOneAtATimeCheapestFirstAndARestartOpensTheSameOne) {
    struct Case {
        std::map<std::string, std::int64_t> paid;
        const char* open;
        std::size_t desks;
    };
    // The first desk costs 100, so 60 paid leaves it on sale with no desk built, while 100 builds
    // it and opens ipad_desk. In the last case seven zones are paid but six desks stand, because
    // one of the zones is a register.
    const Case cases[] = {
        {{}, "iphone_desk", 0},
        {{{"iphone_desk", 60}}, "iphone_desk", 0},
        {{{"iphone_desk", 100}}, "ipad_desk", 1},
        // Paid into a zone later in the order: it keeps its amount, closed.
        {{{"iphone_desk", 100}, {"mac_desk", 300}}, "ipad_desk", 1},
        // Bought out of order in an older game: that desk stands all the same.
        {{{"iphone_desk", 100}, {"mac_desk", 900}}, "ipad_desk", 2},
        {{{"iphone_desk", 100}, {"ipad_desk", 400}, {"mac_desk", 900}, {"iphone_desk2", 1400}},
         "cash_register2",
         4},
        {{{"iphone_desk", 100},
          {"ipad_desk", 400},
          {"mac_desk", 900},
          {"iphone_desk2", 1400},
          {"cash_register2", 1600},
          {"ipad_desk2", 2000},
          {"mac_desk2", 2800}},
         nullptr,
         6},
    };
    for (const Case& c : cases) {
        const std::string name = c.open ? c.open : "none open";
        engine::PrefsStore store;
        // The store is switched before the scene is built, so the shop starts from this case's
        // amounts. It is declared before the scene and therefore outlives it.
        engine::Prefs::Use(&store);
        for (const auto& [savestr, amount] : c.paid)
            store.SetString("currBuildValue_" + savestr, std::to_string(amount));
        engine::Scene restarted(7);
        shop::BuildShopScene(restarted);
        for (int frame = 0; frame < 3; ++frame)
            restarted.Tick(kDt);

        const OnSale on = ZonesOnSale(restarted);
        // Exactly one zone may be on sale, or none once everything is bought; comparing whole
        // lists also catches an extra one.
        const std::vector<std::string> expected =
            c.open ? std::vector<std::string>{c.open} : std::vector<std::string>{};
        EXPECT_EQ(on.zones, expected) << name;
        EXPECT_EQ(on.widgets, expected) << name;
        // Opening the shop must not alter the amounts, not even the 300 lying in the closed
        // mac_desk zone.
        for (const auto& [savestr, amount] : c.paid) {
            EXPECT_EQ(store.GetString("currBuildValue_" + savestr), std::to_string(amount))
                << name << ": " << savestr << " keeps what was paid";
        }
        EXPECT_EQ(CustomerManager::instance->desks.size(), c.desks) << name;
        // Points Prefs back at the fixture's store before the local one is destroyed at the end of
        // the round.
        engine::Prefs::Use(&prefs);
    }
}

TEST_F(ShopSceneTest, EachZoneBoughtPutsTheNextOnSale) {
    Open();
    SaveManager::instance->UpdateMoney(5000);
    // Each name is the zone expected after the purchase, so the first round buys iphone_desk and
    // waits for ipad_desk.
    for (const char* next : {"ipad_desk", "mac_desk", "iphone_desk2", "cash_register2"}) {
        UnlockManager* zone = nullptr;
        scene.ForEachObject([&](engine::GameObject& object) {
            if (object.activeInHierarchy() && object.GetComponent<UnlockManager>())
                zone = object.GetComponent<UnlockManager>();
        });
        ASSERT_NE(zone, nullptr) << next;
        // Paid in full as the figure standing there would.
        const std::string bought = zone->savestr;
        // Leaves one dollar to pay, 99 of 100 for the first desk, so entering the zone completes
        // the purchase quickly.
        SetPaid(bought, zone->needVale - 1);
        zone->OnTriggerEnter(*PlayerCollider());
        ASSERT_TRUE(
            RunUntil([&] { return ZonesOnSale(scene).zones == std::vector<std::string>{next}; }, 1))
            << bought << " bought, " << next << " next";
        // The widgets are compared one frame after the zone has opened, not in the same frame.
        StepFrames(1);
        EXPECT_EQ(ZonesOnSale(scene).widgets, std::vector<std::string>{next});
    }
}

TEST_F(ShopSceneTest, AGameStrandedInAClosedZoneGetsItsMoneyBackAndBuysTheFirstDesk) {
    // As the shop left it when every zone was open: the start's $200 walked into the $2K zone.
    prefs.SetInt("Level", 1);
    prefs.SetString("Money", "0");
    SetPaid("ipad_desk2", 200);
    prefs.SetFloat("posx", 0);
    prefs.SetFloat("posz", -6);
    prefs.SetInt("lead1", 0);
    // Taken before the shop opens, to compare with the store afterwards.
    const engine::PrefEntries saved = prefs.Entries();
    Open();
    EXPECT_EQ(prefs.GetString("Money"), "200");
    EXPECT_EQ(Paid("ipad_desk2"), 0);
    int lines = 0;
    for (const engine::LogLine& line : log.lines())
        lines += line.text.find("goes back to the wallet") != std::string::npos ? 1 : 0;
    // The refund is logged once, not once per zone or per frame.
    EXPECT_EQ(lines, 1);
    // Nothing else the game had saved changes.
    const engine::PrefEntries now = prefs.Entries();
    const std::map<std::string, engine::PrefValue> after(now.begin(), now.end());
    // The loop goes over the old entries, so keys the shop adds on opening are allowed; an old one
    // that is lost or changed fails.
    for (const auto& [key, value] : saved) {
        if (key != "Money" && key != "currBuildValue_ipad_desk2") {
            EXPECT_TRUE(after.contains(key) && after.at(key) == value) << key;
        }
    }

    // The 200 returned covers the first desk's price of 100, and the driver must now really buy
    // it.
    shop::StartAutoplay(scene);
    EXPECT_TRUE(RunUntil([&] { return DeskBuilt("iphone_desk"); }, 60));
}

TEST_F(ShopSceneTest, AGameThatCanStillBuyItsFirstDeskKeepsWhatItPaid) {
    struct Case {
        const char* name;
        const char* money;
        int bundlesOnPile;
        std::map<std::string, std::int64_t> paid;
    };
    // Wallet, pile and earlier payments are set to just reach the first desk's price of 100: ten
    // bundles at 10 each make 100, and 60 already paid plus 40 in the wallet do too. In the first
    // case the desk already stands, so an empty wallet is no reason for a refund.
    const Case cases[] = {
        {"a desk stands", "0", 0, {{"iphone_desk", 100}, {"ipad_desk2", 200}}},
        {"the wallet pays the first desk", "100", 0, {{"ipad_desk2", 100}}},
        {"the money pile pays it", "0", 10, {{"ipad_desk2", 190}}},
        {"the first zone is nearly paid", "40", 0, {{"iphone_desk", 60}, {"ipad_desk2", 100}}},
    };
    for (const Case& c : cases) {
        engine::PrefsStore store;
        engine::Prefs::Use(&store);
        store.SetInt("Level", 1);
        store.SetString("Money", c.money);
        store.SetInt("cashh", c.bundlesOnPile);
        for (const auto& [savestr, amount] : c.paid)
            store.SetString("currBuildValue_" + savestr, std::to_string(amount));
        engine::Scene restarted(7);
        shop::BuildShopScene(restarted);
        restarted.Tick(kDt);
        // Neither the wallet nor the zones may change; a refund would show in both.
        EXPECT_EQ(store.GetString("Money"), c.money) << c.name;
        for (const auto& [savestr, amount] : c.paid) {
            EXPECT_EQ(store.GetString("currBuildValue_" + savestr), std::to_string(amount))
                << c.name << ": " << savestr;
        }
        engine::Prefs::Use(&prefs);
    }
}

/// A first press of the arrow keys, or a drag, in each of eight directions
/// for 0.1 to 2 s, then the shop plays itself: no press buys anything, and
/// every game goes on to buy its first desk.
TEST_F(ShopSceneTest, NoFirstInputBuysAnythingAndEveryGameThenBuysItsFirstDesk) {
    for (int direction = 0; direction < 8; ++direction) {
        for (const float seconds : {0.1f, 0.5f, 1.0f, 2.0f}) {
            const std::string name =
                std::to_string(direction * 45) + " degrees for " + std::to_string(seconds) + " s";
            engine::PrefsStore store;
            engine::Prefs::Use(&store);
            engine::Scene game(direction + 1);
            shop::BuildShopScene(game);
            game.Tick(kDt);
            // Angles run from the stick's second axis towards its first: direction 0 gives (0, 1),
            // and direction 2, at 90 degrees, gives about (1, 0).
            const float turn = glm::radians(45.0f * static_cast<float>(direction));
            const glm::vec2 stick{std::sin(turn), std::cos(turn)};
            for (double end = game.time.timeExact + seconds; game.time.timeExact < end;) {
                game.input.QueueMove(stick);
                game.Tick(kDt);
            }
            // The player is then left standing for 60 frames, so a zone it had walked into would
            // have time to take money before the wallet is checked.
            game.input.QueueStopMove();
            for (int frame = 0; frame < 60; ++frame)
                game.Tick(kDt);
            EXPECT_EQ(store.GetString("Money"), "200") << name;

            shop::StartAutoplay(game);
            bool bought = false;
            // Ends as soon as the desk is paid in full, or after 60 s of game time, in which case
            // bought stays false.
            for (double end = game.time.timeExact + 60; game.time.timeExact < end && !bought;) {
                game.Tick(kDt);
                bought = store.GetString("currBuildValue_iphone_desk") == "100";
            }
            EXPECT_TRUE(bought) << name;
            engine::Prefs::Use(&prefs);
        }
    }
}

}  // namespace
