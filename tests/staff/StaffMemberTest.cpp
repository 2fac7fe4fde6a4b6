/*
 * Runs hired staff in a small shop with two desks and checks how they fetch boxes from the piles
 * and shelve them. Shop builds the pieces into a given scene, Hire adds members through the
 * wallet, and RunWatchingHands steps that scene while noting the fullest hands. Hires, levels,
 * money and stock counts live in the current preference store, so a test sets the store up before
 * it builds a Shop on it. The last test uses the same store for a second scene to act out a
 * restart.
 */
#include "staff/StaffMember.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "SceneFixture.h"
#include "ShopPieces.h"
#include "WalkableFloor.h"
#include "economy/GameManager.h"
#include "economy/SaveManager.h"
#include "floor/CustomerManager.h"
#include "floor/NavAgent.h"
#include "nav/AvoidanceAgent.h"
#include "player/PickManager.h"

namespace {

using namespace shopfloor;
using testing_support::BoxTemplate;

// The desks stand at z 0 and the piles at z 10, so a new member starts on the far side of the
// desks from the stock.
constexpr glm::vec3 kSpawn{0, 0, -10};

/// A staff member as the shop hires them: hands, legs and the behaviour.
engine::Prefab Helper() {
    return engine::Prefab("Helper", [](engine::GameObject& root) {
        auto& hands = root.AddComponent<PickManager>();
        // The hands are a child of the member, so the point where boxes are held moves along with
        // it.
        hands.handpos = root.scene().CreateObject("Hands", &root.transform()).transform();
        hands.haptic = false;
        root.AddComponent<nav::AvoidanceAgent>();
        root.AddComponent<NavAgent>();
        root.AddComponent<StaffMember>();
    });
}

/// A small shop on a walkable floor: the managers (the wallet hires from the
/// staff spawn), an iphone and an ipad pile at the back, and one desk of
/// each kind in front, `slots` slots each. Customers stay away.
struct Shop {
    Shop(engine::Scene& scene, int slots) {
        scene.Build([&] {
            testing_support::MakeWalkableFloor(scene, 40);
            engine::GameObject& manager = scene.CreateObject("GameManager");
            manager.AddComponent<GameManager>();
            wallet = &manager.AddComponent<SaveManager>();
            // The template and the spawn point are both set before the first frame, because saved
            // members are re-created without a call to Hire.
            wallet->helper = Helper();
            engine::GameObject& spawn = scene.CreateObject("StaffSpawn");
            spawn.transform().SetPosition(kSpawn);
            wallet->heplerSpawn = spawn.transform();
            scene.CreateObject("CustomerManager").AddComponent<CustomerManager>();
        });
        // The order matters to the tests: index 0 is the iphone pile and desk at x -6, index 1 the
        // ipad ones at x 6.
        for (DeviceKind kind : {DeviceKind::iphone, DeviceKind::ipad}) {
            const float x = kind == DeviceKind::iphone ? -6.0f : 6.0f;
            WareHouse& pile = testing_support::MakePile(scene, kind, BoxTemplate(), {x, 0, 10});
            // Thirty boxes are more than the largest desk in these tests can hold, which is 12
            // slots, so a pile's capacity does not limit the stocking.
            pile.maxItemCarry = 30;
            pile.spawntime = 0.1f;
            // Runs after capacity and spawn time are set. The names given to Init end up in the
            // saved keys, such as st_itm_iphone_desk, so a second Shop on the same store finds the
            // counts of the first.
            pile.Init(KindName(kind));
            Desk& desk =
                testing_support::MakeDesk(scene, kind, slots, BoxTemplate("Model"), {x, 0, 0});
            desk.Init(KindName(kind) + "_desk");
            piles.push_back(&pile);
            desks.push_back(&desk);
        }
    }

    // The scene owns these objects. The pointers are good only while that scene lives, and the end
    // of a Shop removes nothing from it.
    SaveManager* wallet = nullptr;
    std::vector<WareHouse*> piles;
    std::vector<Desk*> desks;
};

class StaffMemberTest : public testing_support::SceneFixture {
protected:
    StaffMemberTest() {
        // Written before any Shop exists, so each test begins with nobody hired and both levels at
        // 1.
        prefs.SetInt("helpernum", 0);
        prefs.SetInt("helperspeed", 1);
        prefs.SetInt("helpercarry", 1);
    }

    /// Hires `count` members through the wallet, as the staff panel's button does.
    std::vector<StaffMember*> Hire(Shop& shop, int count) {
        // Sets a balance large enough that the price does not stop a hire.
        prefs.SetString("Money", "100000");
        for (int i = 0; i < count; ++i)
            shop.wallet->HR_点击雇佣();
        // Returns all members in the fixture's scene, not just the new ones.
        return Members(scene);
    }

    static std::vector<StaffMember*> Members(engine::Scene& in) {
        std::vector<StaffMember*> members;
        in.ForEachObject([&](engine::GameObject& object) {
            if (auto* member = object.GetComponent<StaffMember>())
                members.push_back(member);
        });
        return members;
    }

    /// Runs `seconds`, returning the most boxes any member held at once.
    int RunWatchingHands(engine::Scene& in, float seconds) {
        // The hands are looked at after each frame, because a peak between two shelvings would be
        // missed at the end. Members are collected anew each time, so one that appears during the
        // run counts too.
        int most = 0;
        const double end = in.time.timeExact + seconds;
        while (in.time.timeExact < end) {
            in.Tick(kDt);
            for (StaffMember* member : Members(in))
                most = std::max(most, member->GetComponent<PickManager>()->currentCount);
        }
        return most;
    }

    /// Every desk's and pile's saved count is the one it shows.
    void ExpectSavedCountsExact(const Shop& shop) {
        for (const Desk* desk : shop.desks)
            EXPECT_EQ(prefs.GetInt("st_itm_" + desk->savestr), desk->curCount) << desk->savestr;
        for (const WareHouse* pile : shop.piles)
            EXPECT_EQ(prefs.GetInt("bar_itm_" + pile->savestr), pile->curItemCount)
                << pile->savestr;
    }
};

TEST_F(StaffMemberTest, FetchesFromThePileAndShelvesOnlyItsKindWithinItsCarryLimit) {
    Shop shop(scene, 8);
    // Only the iphone desk has room: the ipad desk is full already.
    StepSeconds(4);
    // Fills all eight ipad slots by hand from the ipad pile, which leaves the iphone desk as the
    // only one in need.
    for (int i = 0; i < 8; ++i)
        shop.desks[1]->PutOnDesk(*shop.piles[1]->PlayerCollectItm(), true);
    StepSeconds(1);
    // The pile may still be refilling, so the later count can be higher than this one. A lower
    // count would mean that a member took an ipad.
    const int ipadsLeft = shop.piles[1]->curItemCount;
    Hire(shop, 1);

    const int most = RunWatchingHands(scene, 30);
    EXPECT_EQ(most, StaffMember::CarryLimit()) << "a full hand is four boxes at level 1";
    EXPECT_EQ(StaffMember::CarryLimit(), 4);
    EXPECT_EQ(shop.desks[0]->curCount, 8) << "two trips fill the iphone desk";
    EXPECT_EQ(shop.desks[1]->curCount, 8);
    EXPECT_GE(shop.piles[1]->curItemCount, ipadsLeft) << "no ipad was taken";
    EXPECT_EQ(Members(scene)[0]->GetComponent<PickManager>()->currentCount, 0);
    ExpectSavedCountsExact(shop);
}

TEST_F(StaffMemberTest, TheDeskWithMostRoomIsServedFirst) {
    Shop shop(scene, 4);
    StepSeconds(4);
    // One box on the iphone desk leaves it three free slots against four on the ipad desk.
    shop.desks[0]->PutOnDesk(*shop.piles[0]->PlayerCollectItm(), true);
    StaffMember& member = *Hire(shop, 1)[0];
    // Two frames are enough for a choice but not for the walk, so the member is caught on its way
    // to the pile.
    StepFrames(2);
    EXPECT_EQ(member.state, StaffMember::State::ToPile);
    EXPECT_EQ(member.kind, DeviceKind::ipad)
        << "the ipad desk has four free slots, the iphone three";
    // Four free slots and a carry limit of four at level 1 both allow a claim of 4.
    EXPECT_EQ(member.claim, 4);
}

TEST_F(StaffMemberTest, CarryAndSpeedLevelsChangeWhatAMemberDoes) {
    struct Case {
        int speed;
        int carry;
        int mostInHand;
        float walkSpeed;
    };
    // In these cases the carry limit is twice the level plus 2 (levels 1, 3 and 5 give 4, 8 and
    // 12), and the walking speed is the level plus 2 (1 gives 3, 5 gives 7).
    const Case cases[] = {{1, 1, 4, 3}, {1, 3, 8, 3}, {5, 5, 12, 7}};
    double firstShelved[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        // Each case gets its own store, so hires and stock do not carry over. It is declared
        // before the scene and therefore outlives it.
        engine::PrefsStore store;
        engine::Prefs::Use(&store);
        store.SetInt("helpernum", 0);
        store.SetInt("helperspeed", c.speed);
        store.SetInt("helpercarry", c.carry);
        // The same seed in each round leaves the levels as the only difference between the runs.
        engine::Scene level(7);
        // Twelve slots a desk match the highest carry limit tested, so desk room does not cut a
        // full load short.
        Shop shop(level, 12);
        // 480 frames of 1/120 second are 4 seconds, in which the piles fill before anyone is
        // hired.
        for (int tick = 0; tick < 480; ++tick)
            level.Tick(kDt);
        store.SetString("Money", "100000");
        shop.wallet->HR_点击雇佣();
        StaffMember* member = Members(level).front();
        int most = 0;
        // Ends at the first shelved box, when the hands have already been at their fullest. The 60
        // second bound keeps a member that never shelves from hanging the test.
        while (shop.desks[0]->curCount + shop.desks[1]->curCount == 0 &&
               level.time.timeExact < 60) {
            level.Tick(kDt);
            most = std::max(most, member->GetComponent<PickManager>()->currentCount);
        }
        firstShelved[i] = level.time.timeExact;
        EXPECT_EQ(most, c.mostInHand) << "carry level " << c.carry;
        EXPECT_FLOAT_EQ(member->GetComponent<NavAgent>()->maxSpeed, c.walkSpeed)
            << "speed level " << c.speed;
        // Hands the preferences back to the fixture's store before the local one is destroyed, so
        // no pointer to a dead store remains current.
        engine::Prefs::Use(&prefs);
    }
    // The fast member wins although it first collects twelve boxes instead of four. The middle
    // case is not compared, since it walks at the same speed as the first.
    EXPECT_LT(firstShelved[2], firstShelved[0]) << "a fast member shelves sooner";
}

TEST_F(StaffMemberTest, MembersStartApartAndComeBackWorkingAfterARestart) {
    {
        Shop shop(scene, 4);
        StepSeconds(3);
        const std::vector<StaffMember*> members = Hire(shop, 3);
        // A single frame keeps the members near their starting places, before walking could pull
        // them apart and hide a shared spawn point.
        StepFrames(1);
        ASSERT_EQ(members.size(), 3u);
        for (std::size_t a = 0; a < members.size(); ++a) {
            for (std::size_t b = a + 1; b < members.size(); ++b) {
                EXPECT_GT(glm::distance(members[a]->transform().position(),
                                        members[b]->transform().position()),
                          1.0f)
                    << "members " << a << " and " << b << " start a step apart";
            }
        }
        StepSeconds(20);
        // Two desks of four slots each are full at 8.
        EXPECT_EQ(shop.desks[0]->curCount + shop.desks[1]->curCount, 8);
        ExpectSavedCountsExact(shop);
    }
    // Customers empty the desks while the game is closed; at the next start
    // the panel re-creates the three members and they stock the desks again.
    prefs.SetInt("st_itm_iphone_desk", 0);
    prefs.SetInt("st_itm_ipad_desk", 0);
    // Only the preference store links this scene to the first one, so the three members found here
    // must come from what was saved.
    engine::Scene restarted(99);
    Shop shop(restarted, 4);
    for (int tick = 0; tick < 120; ++tick)
        restarted.Tick(kDt);
    EXPECT_EQ(Members(restarted).size(), 3u);
    // Used here for its stepping alone: StepSeconds would advance the fixture's own scene, not the
    // restarted one.
    RunWatchingHands(restarted, 25);
    EXPECT_EQ(shop.desks[0]->curCount, 4);
    EXPECT_EQ(shop.desks[1]->curCount, 4);
    ExpectSavedCountsExact(shop);
}

}  // namespace
