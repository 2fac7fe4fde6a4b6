/*
 * Drives a PickManager through picking devices up from piles, putting them on desks and stacking
 * money bundles on the player's back. The player never walks here: tests call OnTriggerEnter,
 * OnTriggerStay and OnTriggerExit themselves and step frames in between, mostly through StandIn.
 * Picking and putting share one countdown, currentFillSpeed, which outlives a visit to a zone, so
 * the timing of a step depends on what the step before it left over. What is in the hands is read
 * from alldevlist and currentCount, which must agree; moyCarryList and currentCountmoy do the same
 * for the back.
 */
#include "player/PickManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "ShopPieces.h"
#include "engine/Text.h"
#include "floor/Desk.h"
#include "player/WareHouse.h"

namespace {

using testing_support::ExpectNear;

using shopfloor::Desk;
using shopfloor::DeviceKind;
using shopfloor::PickManager;
using shopfloor::WareHouse;

// Tolerance for places and angles that went through float arithmetic, where an exact comparison
// would be too strict.
constexpr float kNear = 1e-4f;

// Gives null both for a freed object and for one at the top level, so comparing the result with an
// expected parent also proves that the object still exists.
engine::Transform* ParentOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->transform().parent() : nullptr;
}

// The collider must sit on the fixture's own object, as the result of the lookup is dereferenced
// without a check.
engine::Collider& VolumeOf(const engine::Component& fixture) {
    return *fixture.gameObject().GetComponent<engine::Collider>();
}

// Sets up a player with hands, a back and a hidden staff panel, but no pile or desk: tests add the
// ones they need through StockedPile and NewDesk.
class PickManagerTest : public testing_support::ManagerFixture {
protected:
    // The countdown a fresh PickManager starts with, and the length of a whole one as long as a
    // test leaves the placing speed alone.
    static constexpr float kCadence = 0.1f;

    // The manager comes first, then the player. Hand and back are children of the player, so
    // stacked things are checked by their local positions, whatever place the player stands at.
    PickManagerTest() {
        CreateManager();
        scene.Build([&] {
            engine::GameObject& player = scene.CreateObject("Player");
            player.transform().SetPosition({0, 0, -10});
            hand = &scene.CreateObject("Hand", &player.transform()).transform();
            hand->SetLocalPosition({0, 1, 0.5f});
            back = &scene.CreateObject("Back", &player.transform()).transform();
            back->SetLocalPosition({0, 1, -0.5f});
            panel = &scene.CreateObject("HrPanel");
            // Starts hidden, so that a test finding it active knows the staff zone switched it on.
            panel->SetActive(false);
            pick = &player.AddComponent<PickManager>();
            pick->handpos = *hand;
            pick->backpos = *back;
            pick->hrPanel = *panel;
            pick->gao = 3;
            // An empty template is enough: spawned bundles are recognised by their name and
            // checked by their transforms alone.
            pick->moneyTemplate = engine::Prefab("Bundle", [](engine::GameObject&) {});
        });
    }

    /// A pile already holding `boxes` boxes, counted in the store.
    WareHouse& StockedPile(DeviceKind kind, int boxes) {
        // The counter is raised while the place is worked out and read again for the name: the
        // first pile stands at z = 0 as "pile1", the second at z = 5 as "pile2".
        WareHouse& pile = testing_support::MakePile(
            scene, kind, testing_support::BoxTemplate(shopfloor::KindName(kind) + "Box"),
            {5, 0, static_cast<float>(piles_++) * 5});
        pile.Init("pile" + std::to_string(piles_));
        // The routine needs frames to run, so one is stepped per box before the pile is handed to
        // the test; with 0 boxes no frame passes.
        pile.StartRoutine(pile.PutItemOnGround(boxes, true, 0));
        StepFrames(boxes);
        return pile;
    }

    Desk& NewDesk(DeviceKind kind, int slots) {
        // Desks line up on the other side, at x = -5, and are counted like the piles, so no two
        // desks of a test share a place or a name.
        Desk& desk = testing_support::MakeDesk(scene, kind, slots,
                                               engine::Prefab("Model", [](engine::GameObject&) {}),
                                               {-5, 0, static_cast<float>(desks_++) * 5});
        desk.Init("desk" + std::to_string(desks_));
        return desk;
    }

    /// Stands still in `zones` for `seconds`, each reporting a stay every frame.
    void StandIn(const std::vector<engine::Collider*>& zones, float seconds) {
        // The microsecond taken off absorbs rounding in the summed frame times. Without it,
        // standing for exactly one frame could turn into two when the clock ends a hair short of
        // the target.
        const double end = scene.time.timeExact + seconds - 1e-6;
        while (scene.time.timeExact < end) {
            // All zones report before the frame is stepped, in the order of the list, so
            // overlapping volumes are seen within the same frame.
            for (engine::Collider* zone : zones)
                pick->OnTriggerStay(*zone);
            StepFrames(1);
        }
    }

    /// Stands in `zones` until the hand stack changes; the seconds that took (at most 2).
    float SecondsUntilTheHandChanges(const std::vector<engine::Collider*>& zones) {
        // Steps single frames, so the result is a whole number of them; callers allow 1.5 frames
        // of error for that. If nothing moves, about 2 comes back, which is far from any countdown
        // expected here. No exit is reported, so a second call carries on with the same visit.
        const int before = pick->currentCount;
        const double start = scene.time.timeExact;
        while (pick->currentCount == before && scene.time.timeExact - start < 2)
            StandIn(zones, kDt);
        return static_cast<float>(scene.time.timeExact - start);
    }

    /// Stands in `zone` until the hand stack changes by one, then leaves.
    void StandUntilOneMoves(engine::Collider& zone) {
        // Gives up after 120 frames. A failed ASSERT leaves only this helper, so the calling test
        // runs on, and the exit from the zone is then not reported.
        const int before = pick->currentCount;
        for (int frame = 0; frame < 120 && pick->currentCount == before; ++frame)
            StandIn({&zone}, kDt);
        ASSERT_NE(pick->currentCount, before) << "nothing moved at " << zone.gameObject().name;
        pick->OnTriggerExit(zone);
    }

    // Place 0 is the bottom of the stack. The index is not checked, so it must be below the size
    // of alldevlist.
    engine::GameObject* Carried(std::size_t i) const { return pick->alldevlist[i].get(); }

    int IndexOf(std::size_t i) const {
        return Carried(i)->GetComponent<shopfloor::Device>()->index;
    }

    /// Each carried device has its stack place as index and rests at its level.
    void ExpectHandStackLaidOut() {
        // Compared first, because the loop below trusts the list's length. Levels are 0.15 apart:
        // the third device has index 2 and rests at a height of 0.3. A device still in flight
        // fails the check, so callers let flights end first.
        ASSERT_EQ(static_cast<int>(pick->alldevlist.size()), pick->currentCount);
        for (std::size_t i = 0; i < pick->alldevlist.size(); ++i) {
            ASSERT_NE(Carried(i), nullptr);
            EXPECT_EQ(IndexOf(i), static_cast<int>(i));
            ExpectNear(Carried(i)->transform().localPosition(),
                       {0, static_cast<float>(i) * 0.15f, 0}, "device " + std::to_string(i));
        }
    }

    PickManager* pick = nullptr;
    engine::Transform* hand = nullptr;
    engine::Transform* back = nullptr;
    engine::GameObject* panel = nullptr;

private:
    // Both only ever grow within a test, which keeps places and names distinct even when piles and
    // desks are made in turn.
    int piles_ = 0;
    int desks_ = 0;
};

// ---- the countdown ----

TEST_F(PickManagerTest, PicksRunDownACountdownThatIsNeverReset) {
    WareHouse& pile = StockedPile(DeviceKind::iphone, 5);
    engine::Collider& zone = VolumeOf(pile);

    // The first pick already takes a full countdown; entering the zone gives nothing at once.
    EXPECT_NEAR(SecondsUntilTheHandChanges({&zone}), kCadence, 1.5 * kDt);
    EXPECT_EQ(pile.curItemCount, 4);

    // Leave halfway through the next countdown: it waits outside as it is.
    StandIn({&zone}, kCadence / 2);
    pick->OnTriggerExit(zone);
    // Roughly half of the 0.1 seconds is left. It is compared exactly after a second outside,
    // since nothing may touch it there.
    const float remainder = pick->currentFillSpeed;
    StepSeconds(1);
    EXPECT_EQ(pick->currentFillSpeed, remainder);
    EXPECT_EQ(pick->currentCount, 1);

    // Back in, the remainder runs out first; the next countdown is the new placing speed.
    gameManager->放置速度 = 0.3f;
    // The new speed must not stretch the countdown already running: about 0.05 seconds pass before
    // this pick, and only the following one takes 0.3.
    EXPECT_NEAR(SecondsUntilTheHandChanges({&zone}), remainder, 1.5 * kDt);
    EXPECT_NEAR(SecondsUntilTheHandChanges({&zone}), 0.3f, 1.5 * kDt);
    EXPECT_EQ(pick->currentCount, 3);
}

TEST_F(PickManagerTest, WalkingPausesTheCountdown) {
    WareHouse& pile = StockedPile(DeviceKind::iphone, 5);
    engine::Collider& zone = VolumeOf(pile);

    // Crossing the pile without stopping picks nothing.
    pick->moveing = true;
    // A second is ten times the cadence, so a countdown that ran while walking would have handed
    // out several boxes.
    StandIn({&zone}, 1);
    pick->OnTriggerExit(zone);
    EXPECT_EQ(pick->currentCount, 0);
    // Still the untouched starting value, not one that ran out and was renewed.
    EXPECT_EQ(pick->currentFillSpeed, kCadence);

    pick->moveing = false;
    StandIn({&zone}, kCadence / 2);
    const float remainder = pick->currentFillSpeed;
    pick->moveing = true;
    StandIn({&zone}, 1);
    EXPECT_EQ(pick->currentFillSpeed, remainder);
    EXPECT_EQ(pick->currentCount, 0);
    pick->moveing = false;
    // The two spare frames cover rounding to whole frames but are too short for another countdown,
    // so exactly one box moves.
    StandIn({&zone}, remainder + 2 * kDt);
    EXPECT_EQ(pick->currentCount, 1);
}

TEST_F(PickManagerTest, EmptyPileRunsTheCountdownAndHandsOutNothing) {
    WareHouse& pile = StockedPile(DeviceKind::iphone, 0);
    StandIn({&VolumeOf(pile)}, 1);
    EXPECT_EQ(pick->currentCount, 0);
    EXPECT_FALSE(pick->hold);
    // The second stood here is worth ten countdowns, so a value above 0 and within one cadence
    // shows that the countdown is renewed even when there was nothing to hand out.
    EXPECT_GT(pick->currentFillSpeed, 0);
    EXPECT_LE(pick->currentFillSpeed, kCadence);
}

// ---- the hand stack ----

TEST_F(PickManagerTest, PicksStackUpInTheHandsByKind) {
    struct Case {
        DeviceKind kind;
        float scale;
    };
    // The kinds are picked in an order of their own, so that a stack sorted by kind would not pass
    // for one in picking order.
    const std::vector<Case> cases = {
        {DeviceKind::iphone, 0.26f}, {DeviceKind::mac, 0.22f}, {DeviceKind::ipad, 0.26f}};
    for (const Case& c : cases)
        StandUntilOneMoves(VolumeOf(StockedPile(c.kind, 2)));
    // Lets the last device finish its flight, as resting places, scales and angles are checked
    // next.
    StepSeconds(pick->pickspeed);

    EXPECT_TRUE(pick->hold);
    ExpectHandStackLaidOut();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const engine::Transform& device = Carried(i)->transform();
        EXPECT_EQ(device.parent(), hand);
        ExpectNear(device.localScale(), glm::vec3(cases[i].scale), "device " + std::to_string(i));
        const glm::vec3 turn = device.localEulerAngles();
        EXPECT_NEAR(turn.x, 0, kNear);
        EXPECT_NEAR(turn.z, 0, kNear);
        // The turn about y may be up to 10 degrees either way. The remainder folds angles into
        // -180 to 180, so 355 counts as -5 and passes, while 340 becomes -20 and fails.
        EXPECT_LE(std::abs(std::remainder(turn.y, 360.0f)), 10 + kNear);
    }
    EXPECT_EQ(pick->iphones.size(), 1u);
    EXPECT_EQ(pick->ipads.size(), 1u);
    EXPECT_EQ(pick->macs.size(), 1u);
}

TEST_F(PickManagerTest, EachKindIsPutLastInFirstOutAndTheStackCloses) {
    WareHouse& phones = StockedPile(DeviceKind::iphone, 4);
    WareHouse& tablets = StockedPile(DeviceKind::ipad, 4);
    // Builds the stack phone, tablet, phone, so that one phone leaves from the top and the other
    // from beneath a device of another kind.
    StandUntilOneMoves(VolumeOf(phones));
    StandUntilOneMoves(VolumeOf(tablets));
    StandUntilOneMoves(VolumeOf(phones));
    StepSeconds(pick->pickspeed);
    // Kept as references taken now, because the places in alldevlist shift once devices leave.
    engine::Ref<engine::GameObject> bottomPhone = Carried(0);
    engine::Ref<engine::GameObject> tablet = Carried(1);
    engine::Ref<engine::GameObject> topPhone = Carried(2);

    Desk& phoneDesk = NewDesk(DeviceKind::iphone, 4);
    StandUntilOneMoves(VolumeOf(phoneDesk));
    EXPECT_EQ(ParentOf(topPhone), phoneDesk.realpos.get());
    EXPECT_EQ(phoneDesk.curCount, 1);
    ASSERT_EQ(pick->currentCount, 2);
    // Taking the top phone must leave the two below it in their old places.
    EXPECT_EQ(Carried(0), bottomPhone.get());
    EXPECT_EQ(Carried(1), tablet.get());
    ExpectHandStackLaidOut();

    // The tablet drops a level as soon as the phone under it leaves.
    StandUntilOneMoves(VolumeOf(phoneDesk));
    EXPECT_EQ(ParentOf(bottomPhone), phoneDesk.realpos.get());
    ASSERT_EQ(pick->currentCount, 1);
    EXPECT_EQ(Carried(0), tablet.get());
    ExpectHandStackLaidOut();
    EXPECT_TRUE(pick->hold);
    // The saved count follows the desk: both phones are on it.
    EXPECT_EQ(prefs.GetInt("st_itm_" + phoneDesk.savestr), 2);

    // No phone left: the phone desk takes nothing more.
    StandIn({&VolumeOf(phoneDesk)}, 1);
    // StandIn reports no exit, so the visit has to be ended by hand before the next desk is tried.
    pick->OnTriggerExit(VolumeOf(phoneDesk));
    EXPECT_EQ(pick->currentCount, 1);

    Desk& tabletDesk = NewDesk(DeviceKind::ipad, 4);
    // With the last device gone, the hold flag and the per-kind lists must be cleared along with
    // the stack.
    StandUntilOneMoves(VolumeOf(tabletDesk));
    EXPECT_EQ(pick->currentCount, 0);
    EXPECT_FALSE(pick->hold);
    EXPECT_TRUE(pick->alldevlist.empty());
    EXPECT_TRUE(pick->ipads.empty());
    EXPECT_TRUE(pick->iphones.empty());
    EXPECT_EQ(tabletDesk.curCount, 1);
}

TEST_F(PickManagerTest, DeviceStillFlyingToTheHandsSettlesAtItsNewLevel) {
    // Three times the cadence, so that a device is still in the air when the next countdown runs
    // out.
    pick->pickspeed = 0.3f;
    WareHouse& phones = StockedPile(DeviceKind::iphone, 2);
    WareHouse& tablets = StockedPile(DeviceKind::ipad, 2);
    StandUntilOneMoves(VolumeOf(phones));
    StepSeconds(pick->pickspeed);
    StandUntilOneMoves(VolumeOf(tablets));

    // The phone under the tablet leaves before the tablet's flight has ended.
    StandUntilOneMoves(VolumeOf(NewDesk(DeviceKind::iphone, 2)));
    // The tablet set off for level 1, at 0.15, and must end at level 0 with index 0, not at the
    // place it was first sent to.
    StepSeconds(pick->pickspeed);
    ASSERT_EQ(pick->currentCount, 1);
    ExpectHandStackLaidOut();
}

TEST_F(PickManagerTest, FullDeskStopsThePutBranchBeforeItsCountdown) {
    WareHouse& phones = StockedPile(DeviceKind::iphone, 3);
    // One phone more than the desk has slots, so that a device is left in the hands when the desk
    // is full.
    for (int i = 0; i < 3; ++i)
        StandUntilOneMoves(VolumeOf(phones));
    Desk& desk = NewDesk(DeviceKind::iphone, 2);
    StandIn({&VolumeOf(desk)}, 1);
    EXPECT_TRUE(desk.Full());
    EXPECT_EQ(pick->currentCount, 1);
    // A full desk freezes the countdown, unlike an empty pile, which lets it run. Two readings a
    // second apart must therefore be identical.
    const float waiting = pick->currentFillSpeed;
    StandIn({&VolumeOf(desk)}, 1);
    EXPECT_EQ(pick->currentFillSpeed, waiting);
    EXPECT_EQ(pick->currentCount, 1);
}

// ---- zones ----

TEST_F(PickManagerTest, DeskVolumeEnteredEmptyHandedArmsOnlyAtTheNextReport) {
    Desk& desk = NewDesk(DeviceKind::iphone, 3);
    WareHouse& pile = StockedPile(DeviceKind::iphone, 3);
    // With empty hands a stay report from a desk is not taken up at all, so the desk is not
    // remembered for later.
    pick->OnTriggerStay(VolumeOf(desk));
    EXPECT_FALSE(pick->inputting);
    EXPECT_EQ(pick->deskInRange.get(), nullptr);

    StandUntilOneMoves(VolumeOf(pile));
    // Holding a device now changes nothing by itself: without a fresh report from the desk, a
    // whole second passes and nothing is put down.
    StepSeconds(1);
    EXPECT_EQ(desk.curCount, 0);
    EXPECT_EQ(pick->currentCount, 1);

    StandIn({&VolumeOf(desk)}, kCadence + 2 * kDt);
    EXPECT_TRUE(pick->inputting);
    EXPECT_EQ(desk.curCount, 1);
    EXPECT_EQ(pick->currentCount, 0);
}

TEST_F(PickManagerTest, LeavingAnotherDeskOrPileClearsNothing) {
    Desk& mine = NewDesk(DeviceKind::iphone, 3);
    Desk& other = NewDesk(DeviceKind::iphone, 3);
    WareHouse& pile = StockedPile(DeviceKind::iphone, 3);
    WareHouse& otherPile = StockedPile(DeviceKind::iphone, 3);
    StandUntilOneMoves(VolumeOf(pile));
    // Both zones are taken up without stepping a frame, so the checks below see only the effect of
    // the reports.
    pick->OnTriggerStay(VolumeOf(mine));
    pick->OnTriggerStay(VolumeOf(pile));

    // An exit counts only when it comes from the very desk or pile in range; another one of the
    // same kind must not end the visit.
    pick->OnTriggerExit(VolumeOf(other));
    pick->OnTriggerExit(VolumeOf(otherPile));
    EXPECT_EQ(pick->deskInRange.get(), &mine);
    EXPECT_TRUE(pick->inputting);
    EXPECT_EQ(pick->wareHouseInRange.get(), &pile);
    EXPECT_TRUE(pick->inpicking);

    pick->OnTriggerExit(VolumeOf(mine));
    pick->OnTriggerExit(VolumeOf(pile));
    EXPECT_EQ(pick->deskInRange.get(), nullptr);
    EXPECT_FALSE(pick->inputting);
    EXPECT_EQ(pick->wareHouseInRange.get(), nullptr);
    EXPECT_FALSE(pick->inpicking);
}

TEST_F(PickManagerTest, MoneyVolumeReplacesTheDeskInRangeWithItsOwner) {
    Desk& near = NewDesk(DeviceKind::iphone, 5);
    Desk& owner = NewDesk(DeviceKind::iphone, 5);
    engine::GameObject& plain = scene.CreateObject("Plain");
    struct Case {
        const char* what;
        engine::Transform* parent;
        Desk* expected;
    };
    const std::vector<Case> cases = {
        {"on a desk's child", &owner.transform(), &owner},
        {"deeper under a desk", &owner.putters[2]->transform(), &owner},
        {"under no desk", &plain.transform(), nullptr},
        {"at the top level", nullptr, nullptr},
    };
    // Ten phones are plenty: the hands are topped up to two before each case, which takes 2, 1, 1
    // and 0 from the pile, as only the first two cases put a phone down.
    WareHouse& pile = StockedPile(DeviceKind::iphone, 10);
    for (const Case& c : cases) {
        while (pick->currentCount < 2)
            StandUntilOneMoves(VolumeOf(pile));
        pick->OnTriggerStay(VolumeOf(near));
        // Each case starts from a known desk, so the money volume has something to replace, be it
        // by its owner or by null.
        ASSERT_EQ(pick->deskInRange.get(), &near);

        engine::Collider& money = testing_support::MakeVolume(scene, "Money", c.parent);
        pick->OnTriggerStay(money);
        EXPECT_EQ(pick->deskInRange.get(), c.expected) << c.what;
        const int nearBefore = near.curCount;
        const int ownerBefore = owner.curCount;
        // Long enough for one countdown but not for two, so the owner gains exactly one phone and
        // a volume without an owner takes none.
        StandIn({&money}, kCadence + 2 * kDt);
        EXPECT_EQ(near.curCount, nearBefore) << c.what;
        EXPECT_EQ(owner.curCount, ownerBefore + (c.expected ? 1 : 0)) << c.what;

        // The next desk report takes over again.
        pick->OnTriggerStay(VolumeOf(near));
        EXPECT_EQ(pick->deskInRange.get(), &near) << c.what;
        // Leaves no desk in range, so that topping up the hands for the next case cannot put
        // phones on this one.
        pick->OnTriggerExit(VolumeOf(near));
    }
}

TEST_F(PickManagerTest, EnteringTheCashVolumeCollectsTheMoneyPile) {
    gameManager->GiveCash(0.05f, {0, 0, 0});
    StepSeconds(0.2f);
    // A pile of known size has to lie there first; these five bundles are worth 50 together, as
    // the balance shows below.
    ASSERT_EQ(gameManager->pile().size(), 5u);
    const std::int64_t before = wallet->MyMoney();

    engine::Collider& cash = testing_support::MakeVolume(scene, "Cash");
    // Neither staying in the cash volume nor entering a money volume may collect: the balance has
    // to hold until the cash volume itself is entered.
    pick->OnTriggerStay(cash);
    pick->OnTriggerEnter(testing_support::MakeVolume(scene, "Money"));
    StepSeconds(0.3f);
    EXPECT_EQ(wallet->MyMoney(), before);

    pick->OnTriggerEnter(cash);
    StepSeconds(0.3f);
    EXPECT_EQ(wallet->MyMoney(), before + 50);
    EXPECT_TRUE(gameManager->pile().empty());
    // The saved amount must be back at zero as well, not just the bundles on the floor.
    EXPECT_EQ(prefs.GetInt("cashh"), 0);
}

TEST_F(PickManagerTest, StaffZoneShowsThePanelAndRefreshesItOncePerVisit) {
    engine::Text& hired = scene.CreateObject("HiredText").AddComponent<engine::Text>();
    // The wallet writes the staff count into this text, which makes a refresh visible to the test.
    wallet->helperNumText = hired;
    engine::Collider& zone = testing_support::MakeVolume(scene, "hr");

    pick->OnTriggerStay(zone);
    EXPECT_TRUE(pick->inHRing);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(hired.text, "0/5");

    // A marker that any refresh would overwrite. It survives further stay reports and is replaced
    // only after leaving and coming back.
    hired.text = "stale";
    pick->OnTriggerStay(zone);
    EXPECT_EQ(hired.text, "stale");

    pick->OnTriggerExit(zone);
    EXPECT_FALSE(pick->inHRing);
    EXPECT_FALSE(panel->activeSelf());

    pick->OnTriggerStay(zone);
    EXPECT_EQ(hired.text, "0/5");
    EXPECT_TRUE(panel->activeSelf());

    // Without a panel the zone still tracks the visit.
    pick->hrPanel = nullptr;
    // Both the exit and the next stay have to cope with the panel reference being null.
    pick->OnTriggerExit(zone);
    pick->OnTriggerStay(zone);
    EXPECT_TRUE(pick->inHRing);
}

TEST_F(PickManagerTest, OverlappingPileAndDeskOfOneKindPickAndPutInTurn) {
    // Forty boxes and forty slots, so that neither the pile nor the desk sets a limit within the
    // second measured.
    WareHouse& pile = StockedPile(DeviceKind::iphone, 40);
    Desk& desk = NewDesk(DeviceKind::iphone, 40);
    struct Event {
        char what;  // 'p' pick, 'd' put on the desk
        double at;
    };
    std::vector<Event> events;
    int boxes = pile.curItemCount;
    int shown = desk.curCount;
    const double end = scene.time.timeExact + 1.0;
    while (scene.time.timeExact < end) {
        // One frame at a time, so that the recorded times are exact to the frame.
        StandIn({&VolumeOf(pile), &VolumeOf(desk)}, kDt);
        // Adds one event per box gone since the last frame. Were a pick and a put to fall into the
        // same frame, the pick would be listed first.
        for (; boxes > pile.curItemCount; --boxes)
            events.push_back({'p', scene.time.timeExact});
        for (; shown < desk.curCount; ++shown)
            events.push_back({'d', scene.time.timeExact});
    }
    // A pick after 0.1 and a put after 0.05 seconds make a round of 0.15, so about 13 events fit
    // into the second; ten leave room for rounding to frames.
    ASSERT_GE(events.size(), 10u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].what, i % 2 == 0 ? 'p' : 'd') << "event " << i;
        if (i == 0)
            continue;
        // With a device in hand both branches run the countdown down, twice as
        // fast; with none the put branch waits and the pick takes a whole one.
        const double gap = events[i].at - events[i - 1].at;
        EXPECT_NEAR(gap, events[i].what == 'd' ? kCadence / 2 : kCadence, 1.5 * kDt)
            << "event " << i;
    }
    // No device gets lost or doubled: what left the pile and is not on the desk is in the hands.
    EXPECT_EQ(pick->currentCount, (40 - pile.curItemCount) - desk.curCount);
}

// ---- the back stack ----

TEST_F(PickManagerTest, BundlesFlyToTheBackInColumnsOfGao) {
    std::vector<engine::GameObject*> bundles;
    for (int n = 0; n < 7; ++n) {
        engine::GameObject& bundle = scene.CreateObject("Bundle");
        bundle.transform().SetPosition({3, 0, 3});
        pick->FlyToBack(bundle);
        bundles.push_back(&bundle);
    }
    // Bundles are counted when they set off, before any has landed.
    EXPECT_EQ(pick->currentCountmoy, 7);
    ASSERT_EQ(pick->moyCarryList.size(), 7u);
    // The place of bundle n with three to a column: the remainder gives the level, the whole
    // quotient the column. Bundle 5 is on level 2 of column 1, at (0, 0.30, -0.18).
    auto slot = [](int n) {
        return glm::vec3(0, static_cast<float>(n % 3) * 0.15f, static_cast<float>(n / 3) * -0.18f);
    };
    auto arrived = [&](int n) {
        const glm::vec3 d = bundles[n]->transform().localPosition() - slot(n);
        return std::abs(d.x) + std::abs(d.y) + std::abs(d.z) < kNear;
    };

    // Bundle n flies for (n + 1) hundredths of a second, from the next frame on.
    StepFrames(4);
    // Stopping midway shows that the bundles land one after another: the first three are there,
    // the others still under way.
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(arrived(n), n < 3) << "bundle " << n;
    // The longest flight, that of bundle 6, takes 0.07 seconds, so all have landed after this.
    StepSeconds(0.1f);
    for (int n = 0; n < 7; ++n) {
        const engine::Transform& bundle = bundles[n]->transform();
        EXPECT_EQ(pick->moyCarryList[n].get(), bundles[n]);
        EXPECT_EQ(bundle.parent(), back);
        EXPECT_TRUE(arrived(n)) << "bundle " << n;
        ExpectNear(bundle.localEulerAngles(), {0, 90, 0}, "bundle " + std::to_string(n));
        ExpectNear(bundle.localScale(), glm::vec3(1 / 2.3f), "bundle " + std::to_string(n));
    }
}

TEST_F(PickManagerTest, SpawnedBundlesTakeTheirPlaceAtOnce) {
    struct Case {
        int gao;
        std::vector<glm::vec3> places;
    };
    // Spawned bundles lie 0.16 apart in height, while those that flew lie 0.15 apart. With gao 3,
    // bundle 4 is on level 1 of column 1, hence (0, 0.16, -0.18).
    const std::vector<Case> cases = {
        {3, {{0, 0, 0}, {0, 0.16f, 0}, {0, 0.32f, 0}, {0, 0, -0.18f}, {0, 0.16f, -0.18f}}},
        {1, {{0, 0, 0}, {0, 0, -0.18f}, {0, 0, -0.36f}}},
        // Fewer than one bundle per column stacks them one deep.
        {0, {{0, 0, 0}, {0, 0, -0.18f}}},
    };
    for (const Case& c : cases) {
        // Empties the back before gao changes, so that places are counted from 0 again; in the
        // first case there is nothing to remove yet.
        pick->SpendOneMoney(pick->currentCountmoy);
        pick->gao = c.gao;
        for (std::size_t n = 0; n < c.places.size(); ++n) {
            // No frame is stepped in this loop, so the place, turn and scale must be right as soon
            // as the call returns.
            pick->SpawnToBack();
            const engine::Transform& bundle = pick->moyCarryList.back()->transform();
            EXPECT_EQ(bundle.gameObject().name, "Bundle");
            EXPECT_EQ(bundle.parent(), back);
            ExpectNear(bundle.localPosition(), c.places[n],
                       "gao " + std::to_string(c.gao) + " bundle " + std::to_string(n));
            ExpectNear(bundle.localEulerAngles(), {0, 90, 0}, "turn");
            ExpectNear(bundle.localScale(), glm::vec3(1 / 2.3f), "scale");
        }
        EXPECT_EQ(pick->currentCountmoy, static_cast<int>(c.places.size()));
    }
}

TEST_F(PickManagerTest, SpendingRemovesBundlesFromTheTop) {
    for (int n = 0; n < 5; ++n)
        pick->SpawnToBack();
    // A copy of the references, since moyCarryList itself shrinks; a reference in it turns false
    // once its bundle is destroyed.
    const std::vector<engine::Ref<engine::GameObject>> all = pick->moyCarryList;
    struct Case {
        int c;
        int left;
    };
    // The cases build on each other without refilling: 5, 5, 5, 3, 2, 0, 0. Negative and zero
    // amounts remove nothing, and asking for more than there is empties the stack without going
    // below zero.
    const std::vector<Case> cases = {{-2, 5}, {0, 5}, {2, 3}, {1, 2}, {10, 0}, {1, 0}};
    for (const Case& c : cases) {
        pick->SpendOneMoney(c.c);
        EXPECT_EQ(pick->currentCountmoy, c.left) << "spend " << c.c;
        ASSERT_EQ(static_cast<int>(pick->moyCarryList.size()), c.left);
        // Checks which bundles went, not only how many: the survivors must be the earliest ones,
        // so with 3 left, bundles 0 to 2 exist and 3 and 4 are gone.
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(static_cast<bool>(all[n]), n < c.left) << "spend " << c.c << " bundle " << n;
    }
}

}  // namespace
