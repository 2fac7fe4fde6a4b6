/*
 * Checks when the spawner creates customers, which template it picks and when it holds back. Tests
 * set canSpawnCus, step frames and read custumerAIs, whose size serves as the spawn count, while
 * looks records the template number of every customer built. The timer and the cap of four idle
 * customers both have to allow a spawn, so tests that need many customers either remove them or
 * make them busy.
 */
#include "floor/CustomerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "CustomerPieces.h"
#include "floor/Desk.h"

namespace {

using shopfloor::CustumerAI;

class CustomerManagerTest : public testing_support::CustomerFixture {
protected:
    int Idle() const {
        return static_cast<int>(std::count_if(
            spawner->custumerAIs.begin(), spawner->custumerAIs.end(), [](const auto& ai) {
                // Idle means still shopping with no slot reserved. The null check comes first
                // because destroyed customers leave empty entries in the list.
                return ai && ai->state == CustumerAI::State::gotobuy && !ai->haveitmtarget;
            }));
    }
    int Spawned() const { return static_cast<int>(spawner->custumerAIs.size()); }

    /// Makes every frame a spawn attempt: a negative fixed interval re-arms
    /// the timer below zero.
    void AttemptEveryFrame() {
        // The armed interval is a fixed part plus a draw of 1.5 to 3.0, so -3 gives -1.5 to 0 and
        // the timer has always run out by the next frame.
        spawner->tt = -3;
        spawner->curtt = 0;
        spawner->canSpawnCus = true;
    }

    /// How often each template number is drawn in `draws` spawns. Customers
    /// are removed as they come, so none of them holds back the next.
    std::map<int, int> DrawLooks(int draws) {
        AttemptEveryFrame();
        // Terminates because destroyed customers keep their entries: the size goes on growing
        // while nobody idle is left to trigger the cap.
        while (Spawned() < draws) {
            StepFrames(1);
            for (const auto& ai : spawner->custumerAIs) {
                if (ai)
                    scene.Destroy(ai->gameObject());
            }
        }
        std::map<int, int> counts;
        for (int n : looks)
            ++counts[n];
        return counts;
    }
};

TEST_F(CustomerManagerTest, SpawnTimerStandsStillWhileSpawningIsOff) {
    CreateShop();
    const float armed = spawner->curtt;
    EXPECT_GE(armed, 1.5f + 1.5f);
    EXPECT_LE(armed, 1.5f + 3.0f);
    StepSeconds(20);
    // Exact equality is intended: the timer must not be counted down at all while spawning is off.
    EXPECT_EQ(spawner->curtt, armed);
    EXPECT_EQ(Spawned(), 0);
    EXPECT_TRUE(looks.empty());
}

TEST_F(CustomerManagerTest, FirstCustomerComesAtThePoolAfterTheArmedInterval) {
    CreateShop();
    StepSeconds(1);
    // Read after a second with spawning off, so the wait measured below starts from the full
    // interval.
    const float armed = spawner->curtt;
    const double on = scene.time.timeExact;
    spawner->canSpawnCus = true;
    ASSERT_TRUE(StepUntil([&] { return Spawned() == 1; }, 5));
    EXPECT_NEAR(scene.time.timeExact - on, armed, 2 * kDt);
    const CustumerAI& first = *spawner->custumerAIs.front();
    EXPECT_EQ(first.transform().parent(), pool);
    testing_support::ExpectNear(first.transform().position(), kPool, "spawn point");
    EXPECT_EQ(first.customerManager.get(), spawner);
    // Re-armed to at least 3.0; one frame may already have been taken off.
    EXPECT_GE(spawner->curtt, 3.0f - kDt);
}

TEST_F(CustomerManagerTest, FourIdleCustomersHoldBackSpawningUntilOneReservesASlot) {
    CreateShop();
    shopfloor::Desk& desk = testing_support::MakeDesk(
        scene, shopfloor::DeviceKind::iphone, 2, testing_support::BoxTemplate("Phone"), {0, 0, 6});
    desk.Init("desk");
    spawner->canSpawnCus = true;
    // No stock: every customer stays idle, so spawning stops at four while
    // the timer keeps being re-armed.
    StepSeconds(40);
    // Even at the longest interval of 4.5 seconds, 40 seconds leave time for eight spawns, so four
    // shows the cap at work.
    EXPECT_EQ(Spawned(), 4);
    EXPECT_EQ(Idle(), 4);
    EXPECT_GT(spawner->curtt, 0);

    // A single box gives one customer something to reserve, which lowers the idle count to three
    // and lets a fifth come.
    desk.PutOnDesk(scene.CreateObject("Box"), true);
    ASSERT_TRUE(StepUntil([&] { return Idle() == 3; }, 1.5f));
    // Slightly more than the longest interval, since the timer may just have been re-armed.
    ASSERT_TRUE(StepUntil([&] { return Spawned() == 5; }, 4.6f));
    EXPECT_EQ(Idle(), 4);
}

TEST_F(CustomerManagerTest, CustomersThatAreNotIdleNeverHoldBackSpawning) {
    CreateShop();
    spawner->canSpawnCus = true;
    // Reserved, queuing and leaving customers do not count toward the cap.
    const auto busy = [](CustumerAI& ai, int i) {
        switch (i % 3) {
            case 0:
                ai.haveitmtarget = true;
                break;
            case 1:
                ai.state = CustumerAI::State::gotopay;
                break;
            default:
                ai.state = CustumerAI::State::goout;
                break;
        }
    };
    // Kept outside the condition so each customer is marked once, right after it appears and
    // before it can count toward the cap. Nine spawns give three of each kind.
    int marked = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            for (; marked < Spawned(); ++marked)
                busy(*spawner->custumerAIs[marked], marked);
            return Spawned() == 9;
        },
        9 * 4.5f));
}

TEST_F(CustomerManagerTest, EightLooksAreDrawnEvenly) {
    CreateShop();
    EXPECT_EQ(spawner->cusType, 8);
    const std::map<int, int> counts = DrawLooks(400);
    EXPECT_EQ(counts.size(), 8u);
    for (const auto& [n, count] : counts) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 8);
        // 400 draws over eight templates average 50 each; 25 and 75 leave room for chance yet
        // catch a clearly uneven draw.
        EXPECT_GT(count, 25) << "template " << n;
        EXPECT_LT(count, 75) << "template " << n;
    }
}

TEST_F(CustomerManagerTest, OneLookForAllWhenCustomersLookAlike) {
    CreateShop(true);
    EXPECT_EQ(spawner->cusType, 1);
    const std::map<int, int> counts = DrawLooks(50);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.begin()->first, 1);
}

TEST_F(CustomerManagerTest, MissingTemplateCreatesNobodyAndKeepsTheTimerArmed) {
    CreateShop();
    // Only templates 1 to 8 are registered, so a draw of 9 finds nothing.
    spawner->cusType = 9;
    AttemptEveryFrame();
    StepFrames(200);
    // Reaching the cap of four shows that failed draws neither stop later attempts nor leave
    // entries in the list.
    EXPECT_EQ(Spawned(), 4);
    EXPECT_GT(log.Count(engine::LogLevel::Warning,
                        "CUSTOMERS: no customer template \"Customers/顾客_prefab 9\"; nobody "
                        "comes this time"),
              0);
}

TEST_F(CustomerManagerTest, RemoveByDesForgetsOnlyThatCustomer) {
    CreateShop();
    CustumerAI& a = NewCustomer({0, 0, 0});
    CustumerAI& b = NewCustomer({2, 0, 0});
    spawner->custumerAIs = {a, b};
    spawner->RemoveByDes(a);
    // The second call finds nothing to remove and must leave b in place.
    spawner->RemoveByDes(a);
    ASSERT_EQ(spawner->custumerAIs.size(), 1u);
    EXPECT_EQ(spawner->custumerAIs.front().get(), &b);
}

}  // namespace
