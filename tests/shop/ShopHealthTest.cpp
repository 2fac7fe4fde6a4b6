#include "shop/watch/ShopHealth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "economy/GameManager.h"
#include "engine/GameObject.h"
#include "floor/CustomerManager.h"
#include "floor/CustumerAI.h"
#include "floor/Desk.h"
#include "player/PickManager.h"
#include "player/WareHouse.h"
#include "shop/autoplay/AutoplayDriver.h"
#include "shop/scene/ShopScene.h"

namespace {

using shopfloor::CustumerAI;
using Counter = std::shared_ptr<int>;

/// Counts the copies of a template that are made, or those destroyed.
struct DestroyTally : engine::Component {
    Counter destroyed;
    void OnDestroy() override { ++*destroyed; }
};

engine::Prefab Counted(const engine::Prefab& inner, Counter made) {
    return engine::Prefab(inner.name(), [inner, made](engine::GameObject& root) {
        inner.Build(root);
        ++*made;
    });
}

engine::Prefab CountedToTheEnd(const engine::Prefab& inner, Counter made, Counter destroyed) {
    return engine::Prefab(inner.name(), [inner, made, destroyed](engine::GameObject& root) {
        inner.Build(root);
        root.AddComponent<DestroyTally>().destroyed = destroyed;
        ++*made;
    });
}

/// One customer as the check follows it: when it entered the state it is in,
/// and when it paid.
struct Followed {
    engine::Ref<CustumerAI> customer;
    const CustumerAI* identity = nullptr;
    CustumerAI::State state = CustumerAI::State::gotobuy;
    double since = 0;
    double paidAt = -1;
};

/// The whole shop from an empty store, played by the autoplay driver. Every
/// box, bundle and sale is counted where it is made, apart from the code
/// that keeps the shop's own counts.
class ShopHealthTest : public testing_support::SceneFixture {
protected:
    ShopHealthTest() {
        shopfloor::shop::BuildShopScene(scene);
        for (engine::GameObject* object : scene.FindObjectsWithTag("WareHouse")) {
            auto* pile = object->GetComponent<shopfloor::WareHouse>();
            pile->foodTemplate = Counted(pile->foodTemplate, boxesMade);
            piles.push_back(pile);
        }
        shopfloor::GameManager& manager = *shopfloor::GameManager::instance;
        manager.moneyTemplate =
            CountedToTheEnd(manager.moneyTemplate, bundlesThrown, bundlesCollected);
        scene.resources.Register("handbag", Counted(scene.resources.Load("handbag"), sold));
        for (StaffPurchase& purchase : staffPurchases)
            purchase.startLevel = prefs.GetInt(purchase.key);
        shopfloor::shop::StartAutoplay(scene);
    }

    /// Game minutes to play: 20, or SHOPFLOOR_HEALTH_MINUTES for a longer soak.
    static double Minutes() {
        const char* asked = std::getenv("SHOPFLOOR_HEALTH_MINUTES");
        const double minutes = asked ? std::atof(asked) : 0;
        return minutes > 0 ? minutes : 20;
    }

    /// Follows every customer through its states: none may stay 60 s in one,
    /// nor be in the shop 20 s after it paid.
    void Follow() {
        const double now = scene.time.timeExact;
        for (const auto& ai : shopfloor::CustomerManager::instance->custumerAIs) {
            if (!ai)
                continue;
            const auto known = std::find_if(followed.begin(), followed.end(), [&](const auto& f) {
                return f.identity == ai.get() && f.customer;
            });
            if (known == followed.end())
                followed.push_back({ai, ai.get(), ai->state, now, -1});
        }
        for (Followed& f : followed) {
            if (!f.customer)
                continue;
            if (f.customer->state != f.state) {
                f.state = f.customer->state;
                f.since = now;
                if (f.state == CustumerAI::State::goout)
                    f.paidAt = now;
            }
            longestInState = std::max(longestInState, now - f.since);
            ASSERT_LT(now - f.since, 60) << f.customer->gameObject().name << " stuck in state "
                                         << static_cast<int>(f.state) << " at " << now << " s";
            if (f.paidAt >= 0) {
                ASSERT_LT(now - f.paidAt, 20) << f.customer->gameObject().name << " paid at "
                                              << f.paidAt << " s and is still in the shop";
            }
        }
        std::erase_if(followed, [](const Followed& f) { return !f.customer; });
    }

    void CheckCustomerCount() {
        int live = 0;
        int idle = 0;
        for (const auto& ai : shopfloor::CustomerManager::instance->custumerAIs) {
            if (!ai)
                continue;
            ++live;
            if (ai->state == CustumerAI::State::gotobuy && !ai->haveitmtarget)
                ++idle;
        }
        mostCustomers = std::max(mostCustomers, live);
        // A spawn is tried only while fewer than 4 customers are idle.
        EXPECT_LE(idle, 4) << "at " << scene.time.timeExact << " s";
        // The spawner waits its fixed 1.5 s plus 1.5 to 3 s between attempts:
        // spawns come at least 3 s apart. No customer lives longer than 60 s
        // buying, 60 s paying and 20 s leaving, so everyone in the shop came
        // within the last 140 s: at most 140 / 3 + 1 of them.
        EXPECT_LE(live, 140 / 3 + 1) << "at " << scene.time.timeExact << " s";
        EXPECT_EQ(shopfloor::CustomerManager::instance->tt, 1.5f);
    }

    static long long Money(const engine::PrefsStore& store, const std::string& key) {
        return std::stoll(store.GetString(key));
    }

    /// What the unlock zones have taken, as each saves it, and what the
    /// staff panel charged: level n + 1 costs the row's base price × (n + 1).
    long long Spent() const {
        long long spent = 0;
        for (const auto& [key, value] : prefs.Entries()) {
            if (key.starts_with("currBuildValue_"))
                spent += Money(prefs, key);
        }
        for (const StaffPurchase& purchase : staffPurchases) {
            for (int level = purchase.startLevel; level < prefs.GetInt(purchase.key); ++level)
                spent += purchase.basePrice * (level + 1);
        }
        return spent;
    }

    /// Conservation of boxes, bundles and money. A collection under way
    /// has credited bundles it has hidden but not yet destroyed, so money is
    /// checked only while every bundle on the pile still lies there.
    void CheckConservation() {
        int onPiles = 0;
        for (const shopfloor::WareHouse* pile : piles)
            onPiles += pile->curItemCount;
        int inHands = 0;
        scene.ForEachObject([&](engine::GameObject& object) {
            if (const auto* hands = object.GetComponent<shopfloor::PickManager>())
                inHands += hands->currentCount;
        });
        int onDesks = 0;
        for (const auto& desk : shopfloor::CustomerManager::instance->desks)
            onDesks += desk->curCount;
        EXPECT_EQ(*boxesMade, onPiles + inHands + onDesks + *sold)
            << "at " << scene.time.timeExact << " s: " << onPiles << " on piles, " << inHands
            << " in hand, " << onDesks << " on desks, " << *sold << " sold";

        const auto& pile = shopfloor::GameManager::instance->pile();
        const bool collecting = std::any_of(pile.begin(), pile.end(), [](const auto& bundle) {
            return bundle && !bundle->activeSelf();
        });
        if (collecting)
            return;
        ++moneyChecks;
        const int lying = static_cast<int>(pile.size());
        EXPECT_EQ(*bundlesThrown, lying + *bundlesCollected) << "at " << scene.time.timeExact;
        EXPECT_EQ(prefs.GetInt("cashh"), lying) << "at " << scene.time.timeExact;
        EXPECT_EQ(Money(prefs, "Money"), 200 + 10LL * *bundlesCollected - Spent())
            << "at " << scene.time.timeExact;
    }

    struct StaffPurchase {
        const char* key;
        std::int64_t basePrice;
        int startLevel = 0;
    };
    // The staff panel's rows: hiring, speed and carrying.
    StaffPurchase staffPurchases[3] = {
        {"helpernum", 800}, {"helperspeed", 350}, {"helpercarry", 750}};
    Counter boxesMade = std::make_shared<int>(0);
    Counter sold = std::make_shared<int>(0);
    Counter bundlesThrown = std::make_shared<int>(0);
    Counter bundlesCollected = std::make_shared<int>(0);
    std::vector<shopfloor::WareHouse*> piles;
    std::vector<Followed> followed;
    double longestInState = 0;
    int mostCustomers = 0;
    int moneyChecks = 0;
};

TEST_F(ShopHealthTest, TwentyMinutesOfPlayLeaveNobodyStrandedAndLoseNothing) {
    const double end = Minutes() * 60;
    double nextSecond = 1;
    while (scene.time.timeExact < end) {
        StepFrames(1);
        Follow();
        if (HasFatalFailure())
            return;
        if (scene.time.timeExact >= nextSecond) {
            nextSecond += 1;
            CheckCustomerCount();
            CheckConservation();
            if (HasFailure())
                return;
        }
    }
    const shopfloor::shop::ShopHealth health = shopfloor::shop::MeasureShopHealth(scene);
    // The shop grew and kept selling: a second desk bought, a sale every few seconds.
    EXPECT_GE(shopfloor::CustomerManager::instance->desks.size(), 2u);
    EXPECT_GT(health.customersServed, static_cast<int>(end / 10));
    EXPECT_EQ(
        *sold,
        health.customersServed +
            static_cast<int>(std::count_if(followed.begin(), followed.end(), [](const Followed& f) {
                return f.customer && f.customer->state == CustumerAI::State::gotopay;
            })));
    EXPECT_EQ(health.customersWaitingToQueue, 0);
    EXPECT_GT(moneyChecks, static_cast<int>(end / 2)) << "money was checked most seconds";
    RecordProperty("customersServed", health.customersServed);
    RecordProperty("mostCustomers", mostCustomers);
    RecordProperty("longestInStateSeconds", std::to_string(longestInState));
}

}  // namespace
