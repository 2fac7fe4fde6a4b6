/*
 * Checks a desk's slots from stocking to sale, together with the count it saves. A slot carries a
 * state and the flag 没有人, and the searches, placements and sales decide by these two. Placement
 * marks the slot and saves the count at once, while the box flies for flyspeed seconds and only
 * then gives way to a model. A sale needs a slot reserved by GetAskedPutPos(false), and it empties
 * the slot before the model has flown off. Many tests therefore look at the desk both during and
 * after a flight.
 */
#include "floor/Desk.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "ShopPieces.h"
#include "economy/ThrowArc.h"
#include "engine/Tween.h"
#include "floor/CustomerManager.h"
#include "floor/Putter.h"

namespace {

using shopfloor::Desk;
using shopfloor::DeviceKind;
using shopfloor::Putter;
using State = shopfloor::Putter::State;

constexpr float kNear = 1e-4f;
// The display model template puts its copies here when they have no parent.
constexpr glm::vec3 kModelBirth{0, 5, 0};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, kNear) << what;
    EXPECT_NEAR(actual.y, expected.y, kNear) << what;
    EXPECT_NEAR(actual.z, expected.z, kNear) << what;
}

// Supplies a manager with a short flight time, a spawner that desks register with, and desks that
// each have their own save string.
class DeskTest : public testing_support::ManagerFixture {
protected:
    static constexpr float kFly = 0.25f;

    // The manager comes first because the flight time is set on it, and both it and the spawner
    // must exist before a desk's Init uses them.
    DeskTest() {
        CreateManager();
        gameManager->放置速度 = kFly;
        scene.Build([&] {
            spawner = &scene.CreateObject("Spawner").AddComponent<shopfloor::CustomerManager>();
        });
    }

    static engine::Prefab ModelTemplate() {
        return engine::Prefab("Phone", [](engine::GameObject& root) {
            root.transform().SetLocalPosition(kModelBirth);
        });
    }

    // Each desk gets a new save string, desk1, desk2 and so on, so that desks in one test don't
    // load each other's saved counts.
    Desk& NewDesk(int slots, DeviceKind kind = DeviceKind::iphone) {
        Desk& desk = testing_support::MakeDesk(scene, kind, slots, ModelTemplate());
        desk.Init("desk" + std::to_string(++desks_));
        return desk;
    }

    engine::GameObject& NewBox(const glm::vec3& at = glm::vec3(0)) {
        engine::GameObject& box = scene.CreateObject("Box");
        box.transform().SetPosition(at);
        return box;
    }

    // A bare transform is enough, because a sale needs only the place to throw to.
    engine::Transform& NewCustomer(const glm::vec3& at) {
        engine::Transform& customer = scene.CreateObject("Customer").transform();
        customer.SetPosition(at);
        return customer;
    }

    /// Places a device and waits for its flight to end.
    void Stock(Desk& desk) {
        desk.PutOnDesk(NewBox(), true);
        StepSeconds(kFly);
    }

    // Reads the stored count, which can differ from curCount when more was saved than the desk has
    // slots.
    int Saved(const Desk& desk) const { return prefs.GetInt("st_itm_" + desk.savestr); }

    // Null when the slot has no child at that index, so tests can also ask for a model that should
    // be absent.
    static engine::GameObject* ChildOf(const Putter& slot, std::size_t i) {
        engine::Transform* child = slot.transform().GetChild(i);
        return child ? &child->gameObject() : nullptr;
    }

    shopfloor::CustomerManager* spawner = nullptr;

private:
    int desks_ = 0;
};

// ---- slots ----

TEST_F(DeskTest, SlotStepsFollowTheStateTable) {
    engine::GameObject& object = scene.CreateObject("Slot");
    Putter& slot = object.AddComponent<Putter>();
    EXPECT_EQ(slot.state, State::空);
    EXPECT_TRUE(slot.没有人);
    EXPECT_EQ(slot.needlook.get(), &object.transform());

    struct Case {
        State state;
        bool nobody;
        int step;
        State expectedState;
        bool expectedNobody;
    };
    // Step 1 empties a slot, 2 reserves it and 3 puts it on the shelf. Other numbers, 0, 4 and -1
    // here, change neither field. Only step 2 turns 没有人 false.
    const std::vector<Case> cases = {
        {State::在架, false, 1, State::空, true},
        {State::准备卖出, false, 1, State::空, true},
        {State::空, true, 2, State::准备卖出, false},
        {State::在架, true, 2, State::准备卖出, false},
        {State::空, false, 3, State::在架, true},
        {State::准备卖出, false, 3, State::在架, true},
        {State::在架, false, 0, State::在架, false},
        {State::准备卖出, true, 4, State::准备卖出, true},
        {State::空, false, -1, State::空, false},
    };
    for (const Case& c : cases) {
        // Both fields are overwritten for each case, so no case depends on the one before it.
        slot.state = c.state;
        slot.没有人 = c.nobody;
        slot.SetState(c.step);
        EXPECT_EQ(slot.state, c.expectedState) << "step " << c.step;
        EXPECT_EQ(slot.没有人, c.expectedNobody) << "step " << c.step;
    }
}

TEST_F(DeskTest, NamesItsKind) {
    const std::map<DeviceKind, std::string> names = {
        {DeviceKind::iphone, "iphone"}, {DeviceKind::ipad, "ipad"}, {DeviceKind::mac, "mac"}};
    for (const auto& [kind, name] : names)
        EXPECT_EQ(NewDesk(1, kind).GetTypes(), name);
}

// ---- searches ----

TEST_F(DeskTest, StockedSearchReservesTheLowestShelfSlotEachTime) {
    Desk& desk = NewDesk(5);
    desk.putters[0]->SetState(3);
    desk.putters[3]->SetState(3);

    // Reserving slot 0 takes it off the shelf state, so the same search then moves on to slot 3
    // and after that finds nothing.
    for (int expected : {0, 3}) {
        Putter* found = desk.GetAskedPutPos(false);
        ASSERT_EQ(found, desk.putters[expected].get());
        EXPECT_EQ(desk.randCount, expected);
        EXPECT_EQ(found->state, State::准备卖出);
        EXPECT_FALSE(found->没有人);
    }
    EXPECT_EQ(desk.GetAskedPutPos(false), nullptr);
    for (int untouched : {1, 2, 4}) {
        EXPECT_EQ(desk.putters[untouched]->state, State::空);
        EXPECT_TRUE(desk.putters[untouched]->没有人);
    }
}

TEST_F(DeskTest, StockedSearchOffersASlotDuringItsPlacementFlight) {
    // The slot counts as on the shelf as soon as the placement starts, so a customer can reserve
    // it before its model exists.
    Desk& desk = NewDesk(2);
    desk.PutOnDesk(NewBox(), true);
    EXPECT_EQ(desk.GetAskedPutPos(false), desk.putters[0].get());
    EXPECT_EQ(desk.putters[0]->state, State::准备卖出);
}

TEST_F(DeskTest, WaitingSearchDrawsEvenlyFromTheFirstGroupAndChangesNoSlot) {
    struct SlotSetup {
        State state;
        bool nobody;
    };
    struct Case {
        const char* what;
        std::vector<SlotSetup> slots;
        std::set<int> answers;  // empty: none
    };
    // An empty state has two meanings, told apart by 没有人: true for a slot never stocked, false for
    // one that was sold out.
    const SlotSetup fresh{State::空, true}, reserved{State::准备卖出, false},
        soldOut{State::空, false}, shelf{State::在架, true};
    // The waiting search takes the first group that has members: never stocked, then reserved,
    // then sold out. Slots on the shelf are never an answer, so a desk with only those gives null.
    const std::vector<Case> cases = {
        {"all never stocked", {fresh, fresh, fresh, fresh}, {0, 1, 2, 3}},
        {"a never-stocked slot beats the others", {reserved, soldOut, fresh, shelf}, {2}},
        {"reserved before sold out", {reserved, soldOut, shelf, reserved}, {0, 3}},
        {"sold out last", {soldOut, shelf, soldOut, shelf}, {0, 2}},
        {"all reserved", {reserved, reserved, reserved}, {0, 1, 2}},
        {"all on the shelf", {shelf, shelf}, {}},
        {"no slots", {}, {}},
    };
    constexpr int kDraws = 400;
    for (const Case& c : cases) {
        Desk& desk = NewDesk(static_cast<int>(c.slots.size()));
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            // The fields are written directly because no single step gives the sold-out pair:
            // SetState(1) empties a slot but sets 没有人 to true.
            desk.putters[i]->state = c.slots[i].state;
            desk.putters[i]->没有人 = c.slots[i].nobody;
        }
        std::map<int, int> drawn;
        for (int draw = 0; draw < kDraws; ++draw) {
            Putter* found = desk.GetAskedPutPos(true);
            // A null answer is counted under -1, which is in no answer set and so fails the
            // membership check below.
            drawn[found ? found->index : -1] += 1;
        }
        if (c.answers.empty()) {
            EXPECT_EQ(drawn[-1], kDraws) << c.what;
        } else {
            for (const auto& [index, count] : drawn) {
                EXPECT_TRUE(c.answers.contains(index)) << c.what << ": slot " << index;
                // Uniform within the group: each member near its fair share.
                EXPECT_GT(count, kDraws / static_cast<int>(c.answers.size()) * 2 / 3) << c.what;
            }
            // Catches a group member that was never drawn, which the loop above can't see.
            EXPECT_EQ(drawn.size(), c.answers.size()) << c.what;
        }
        // Unlike the stocked search, the waiting search reserves nothing, even after hundreds of
        // calls.
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_EQ(desk.putters[i]->state, c.slots[i].state) << c.what;
            EXPECT_EQ(desk.putters[i]->没有人, c.slots[i].nobody) << c.what;
        }
    }
}

TEST_F(DeskTest, SoldSlotIsRestockedFirstButWaitsBehindNeverStockedSlots) {
    Desk& desk = NewDesk(3);
    Stock(desk);
    Stock(desk);
    engine::Transform& customer = NewCustomer({0, 0, -3});
    // Each sale is preceded by a reservation, and the searches hand out slots 0 and 1 in turn,
    // which leaves slot 2 as the only one never stocked.
    for (int i = 0; i < 2; ++i) {
        Putter* reserved = desk.GetAskedPutPos(false);
        ASSERT_NE(reserved, nullptr);
        desk.BuyOneDevice(reserved->index, customer);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(desk.putters[i]->state, State::空);
        // The flag stays false after a sale, and this is what marks the slot as sold out.
        EXPECT_FALSE(desk.putters[i]->没有人);
    }
    // If sold-out slots shared the draw with slot 2, fifty draws would almost certainly hit one of
    // them.
    for (int draw = 0; draw < 50; ++draw)
        EXPECT_EQ(desk.GetAskedPutPos(true), desk.putters[2].get());

    // Placement takes the first empty slot, sold out or not.
    desk.PutOnDesk(NewBox(), true);
    EXPECT_EQ(desk.randCount, 0);
    EXPECT_EQ(desk.putters[0]->state, State::在架);
    // Restocking sets the flag back to true, so the slot no longer counts as sold out.
    EXPECT_TRUE(desk.putters[0]->没有人);
    EXPECT_EQ(desk.putters[2]->state, State::空);
}

// ---- placement ----

TEST_F(DeskTest, PlacementFliesToTheFirstEmptySlotInListOrder) {
    Desk& desk = NewDesk(3);
    // Marked by hand, so slot 1 is passed over but adds neither a model nor to the count. That is
    // why curCount ends at 2 with three slots on the shelf.
    desk.putters[1]->SetState(3);

    engine::GameObject& first = NewBox({-2, 0, 4});
    desk.PutOnDesk(first, true);
    EXPECT_EQ(desk.randCount, 0);
    // During the flight the box hangs under realpos and not under its slot, so a slot's children
    // are models only.
    EXPECT_EQ(first.transform().parent(), desk.realpos.get());
    engine::GameObject& second = NewBox({-2, 0, 4});
    desk.PutOnDesk(second, true);
    EXPECT_EQ(desk.randCount, 2);
    for (int i : {0, 1, 2})
        EXPECT_EQ(desk.putters[i]->state, State::在架);
    EXPECT_EQ(desk.curCount, 2);
    // The count is saved when the placement starts, not when the box lands.
    EXPECT_EQ(Saved(desk), 2);

    // Halfway through the flight: the arc between the box's start and its slot.
    StepSeconds(kFly / 2);
    ExpectNear(first.transform().position(),
               shopfloor::Throw({-2, 0, 4}, desk.putters[0]->transform().position(), 3, 0.5f));
    ExpectNear(second.transform().position(),
               shopfloor::Throw({-2, 0, 4}, desk.putters[2]->transform().position(), 3, 0.5f));
    EXPECT_EQ(ChildOf(*desk.putters[0], 0), nullptr);

    // On landing the box is destroyed and a model from the template takes its place under the
    // slot.
    StepSeconds(kFly / 2);
    EXPECT_EQ(testing_support::CountNamed(scene, "Box"), 0);
    for (int i : {0, 2}) {
        engine::GameObject* model = ChildOf(*desk.putters[i], 0);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name, "Phone");
    }
    EXPECT_EQ(ChildOf(*desk.putters[1], 0), nullptr);
}

TEST_F(DeskTest, FlyingDevicesShrinkTowardTheKindsScale) {
    // The box starts at scale 1. Halfway through the shrink an iphone box would be at 0.9 and an
    // ipad box at 0.54.
    const std::map<DeviceKind, float> targets = {
        {DeviceKind::iphone, 0.8f}, {DeviceKind::ipad, 0.08f}, {DeviceKind::mac, 0.8f}};
    constexpr int kFrames = 15;
    for (const auto& [kind, target] : targets) {
        Desk& desk = NewDesk(1, kind);
        engine::GameObject& box = NewBox();
        desk.PutOnDesk(box, true);
        // Measured while the box still flies. The flight ends halfway through the shrink time and
        // the box is then replaced, so it never gets to the full target scale.
        StepFrames(kFrames);
        // The shrink runs over two flight times with the default ease.
        const float progress =
            engine::Evaluate(engine::Ease::Default, kFrames * kDt / (2 * desk.flyspeed));
        EXPECT_NEAR(box.transform().localScale().x, 1 + (target - 1) * progress, kNear)
            << desk.GetTypes();
        StepSeconds(kFly);
    }
}

TEST_F(DeskTest, FullOrSlotlessDeskLeavesTheDeviceAlone) {
    // With no slots, a count of zero already makes the desk full.
    Desk& slotless = NewDesk(0);
    EXPECT_TRUE(slotless.Full());
    Desk& full = NewDesk(1);
    Stock(full);
    EXPECT_TRUE(full.Full());

    for (Desk* desk : {&slotless, &full}) {
        const int saved = Saved(*desk);
        engine::GameObject& box = NewBox({3, 0, 3});
        desk->PutOnDesk(box, true);
        StepSeconds(2 * kFly);
        // A full desk turns the box away before taking it over, so it keeps its place and has no
        // parent.
        EXPECT_EQ(box.transform().parent(), nullptr);
        ExpectNear(box.transform().position(), {3, 0, 3});
        EXPECT_FALSE(box.destroyed());
        EXPECT_EQ(desk->curCount, saved);
        EXPECT_EQ(Saved(*desk), saved);
    }
}

TEST_F(DeskTest, DeskWithoutAnEmptySlotStopsAfterTakingTheDevice) {
    Desk& desk = NewDesk(2);
    // Neither slot is empty, yet curCount is still 0 because the states were set by hand. Full
    // goes by the count, so the placement begins and finds no slot only afterwards.
    desk.putters[0]->SetState(3);
    desk.putters[1]->SetState(2);
    ASSERT_FALSE(desk.Full());

    engine::GameObject& box = NewBox({3, 0, 3});
    desk.PutOnDesk(box, true);
    StepSeconds(2 * kFly);
    // The box has already moved under realpos when the search for a slot fails. It stays there
    // without flying, and neither the count nor the save changes.
    EXPECT_EQ(box.transform().parent(), desk.realpos.get());
    ExpectNear(box.transform().position(), {3, 0, 3});
    EXPECT_FALSE(box.destroyed());
    EXPECT_EQ(desk.curCount, 0);
    EXPECT_EQ(Saved(desk), 0);
    EXPECT_EQ(desk.putters[0]->state, State::在架);
    EXPECT_EQ(desk.putters[1]->state, State::准备卖出);
}

// ---- restore ----

TEST_F(DeskTest, RestoreFillsTheFirstSlotsAtOnceAndShowsModelsAfterTheFlight) {
    // The count has to be stored before Init, which reads it. MakeDesk is called directly here
    // because NewDesk would choose its own save string.
    prefs.SetInt("st_itm_shelf", 3);
    Desk& desk = testing_support::MakeDesk(scene, DeviceKind::iphone, 5, ModelTemplate());
    // Set before Init; each model ends up with this as its local scale.
    desk.size = 1.5f;
    desk.Init("shelf");

    EXPECT_EQ(desk.flyspeed, kFly);
    EXPECT_EQ(desk.savestr, "shelf");
    ASSERT_EQ(spawner->desks.size(), 1u);
    EXPECT_EQ(spawner->desks[0].get(), &desk);
    // Slots 0 to 2 are on the shelf right after Init, with their copies still in the air.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(desk.putters[i]->state, i < 3 ? State::在架 : State::空) << i;
        EXPECT_TRUE(desk.putters[i]->没有人) << i;
    }
    EXPECT_EQ(desk.curCount, 3);
    EXPECT_EQ(Saved(desk), 3);
    // The restored copies fly in from where the template creates them.
    ASSERT_EQ(desk.realpos->childCount(), 3u);
    // The copies hang under realpos in slot order, so child 2 is the one flying to slot 2.
    engine::Transform& third = *desk.realpos->GetChild(2);
    StepSeconds(kFly / 2);
    ExpectNear(third.position(),
               shopfloor::Throw(kModelBirth, desk.putters[2]->transform().position(), 3, 0.5f));

    // Stops two frames before the landing, when no slot may have a model yet. The next two frames
    // bring the models, which pins down the moment they appear.
    StepSeconds(kFly / 2 - 2 * kDt);
    for (const auto& slot : desk.putters)
        EXPECT_EQ(slot->transform().childCount(), 0u);
    StepSeconds(2 * kDt);
    for (int i = 0; i < 5; ++i) {
        const Putter& slot = *desk.putters[i];
        ASSERT_EQ(slot.transform().childCount(), i < 3 ? 1u : 0u) << i;
        if (i >= 3)
            continue;
        const engine::Transform& model = *slot.transform().GetChild(0);
        ExpectNear(model.localPosition(), glm::vec3(0));
        ExpectNear(model.localEulerAngles(), glm::vec3(0));
        ExpectNear(model.localScale(), glm::vec3(1.5f));
    }
    EXPECT_EQ(desk.realpos->childCount(), 0u);
    // Three and not six: the flying copies are gone once the models stand.
    EXPECT_EQ(testing_support::CountNamed(scene, "Phone"), 3);
    // Restoring must not count as new stock, or the saved number would grow with each load.
    EXPECT_EQ(Saved(desk), 3);
    EXPECT_EQ(desk.curCount, 3);
}

TEST_F(DeskTest, NewSaveStringStartsAtZeroWithNothingShown) {
    Desk& desk = NewDesk(3);
    // Init writes the key even when nothing was saved under it before.
    EXPECT_TRUE(prefs.HasKey("st_itm_" + desk.savestr));
    EXPECT_EQ(Saved(desk), 0);
    EXPECT_EQ(desk.curCount, 0);
    StepSeconds(2 * kFly);
    EXPECT_EQ(testing_support::CountNamed(scene, "Phone"), 0);
}

TEST_F(DeskTest, SavedCountAboveTheSlotsFillsEachSlotOnceAndKeepsTheCount) {
    prefs.SetInt("st_itm_big", 7);
    Desk& desk = testing_support::MakeDesk(scene, DeviceKind::mac, 3, ModelTemplate());
    desk.Init("big");
    // Of the saved seven only three fit. The desk fills its slots and counts 3, while the stored 7
    // stays as it was.
    EXPECT_EQ(desk.curCount, 3);
    EXPECT_TRUE(desk.Full());
    EXPECT_EQ(testing_support::CountNamed(scene, "Phone"), 3);

    StepSeconds(2 * kFly);
    EXPECT_EQ(testing_support::CountNamed(scene, "Phone"), 3);
    for (const auto& slot : desk.putters)
        EXPECT_EQ(slot->transform().childCount(), 1u);
    EXPECT_EQ(Saved(desk), 7);
}

TEST_F(DeskTest, InitWithoutManagerOrSpawnerKeepsItsOwnFlightTime) {
    scene.Destroy(*manager);
    scene.Destroy(spawner->gameObject());
    // Lets the destruction take effect, so that Init finds neither the manager nor the spawner.
    StepFrames(1);
    prefs.SetInt("st_itm_alone", 1);
    Desk& desk = testing_support::MakeDesk(scene, DeviceKind::iphone, 2, ModelTemplate());
    desk.flyspeed = 0.05f;
    desk.Init("alone");
    // With no manager to copy from, the value set on the desk stays and also times the restored
    // flight.
    EXPECT_EQ(desk.flyspeed, 0.05f);
    EXPECT_EQ(desk.curCount, 1);
    StepSeconds(0.05f);
    EXPECT_EQ(desk.putters[0]->transform().childCount(), 1u);
}

// ---- sales ----

TEST_F(DeskTest, SaleThrowsTheModelAboveTheCustomerAndDestroysItLater) {
    Desk& desk = NewDesk(2);
    Stock(desk);
    Stock(desk);
    // Fetched before the sale, so that this very model can be followed through its flight.
    engine::GameObject* model = ChildOf(*desk.putters[0], 0);
    ASSERT_NE(model, nullptr);
    engine::Transform& customer = NewCustomer({5, 0, 5});

    ASSERT_EQ(desk.GetAskedPutPos(false), desk.putters[0].get());
    desk.BuyOneDevice(0, customer);
    // Count, save and slot state change at once; only the model lingers.
    EXPECT_EQ(desk.curCount, 1);
    EXPECT_EQ(Saved(desk), 1);
    EXPECT_EQ(desk.putters[0]->state, State::空);
    EXPECT_FALSE(desk.putters[0]->没有人);
    // The target is fixed when the sale starts.
    customer.SetPosition({-9, 0, -9});

    // Held as a Ref, because the model is destroyed during the steps below and a plain pointer
    // could not be tested then.
    engine::Ref<engine::GameObject> sold = model;
    StepSeconds(kFly);
    ASSERT_TRUE(sold);
    // The model stays a child of its slot while it flies, which matters when the slot is restocked
    // in the meantime.
    EXPECT_EQ(sold->transform().parent(), &desk.putters[0]->transform());
    // It ends 2 above (5, 0, 5), where the customer stood at the sale, and not at the place it has
    // moved to since.
    ExpectNear(sold->transform().position(), {5, 2, 5});
    // After the flight the model waits one more flight time. It still exists two frames before 0.5
    // s and is gone at 0.5 s.
    StepSeconds(kFly - 2 * kDt);
    EXPECT_TRUE(sold);
    StepSeconds(2 * kDt);
    EXPECT_FALSE(sold);
    EXPECT_EQ(desk.putters[0]->transform().childCount(), 0u);
    EXPECT_EQ(desk.putters[1]->transform().childCount(), 1u);
}

TEST_F(DeskTest, SaleFromASlotThatIsNotReservedChangesNothing) {
    struct Case {
        const char* what;
        int standIndex;
    };
    // Slot 0 on the shelf, slot 1 sold out, slot 2 never stocked.
    const std::vector<Case> cases = {
        {"on the shelf", 0}, {"sold out", 1}, {"never stocked", 2}, {"below", -1}, {"past", 3}};
    engine::Transform& customer = NewCustomer({5, 0, 5});
    for (const Case& c : cases) {
        Desk& desk = NewDesk(3);
        Stock(desk);
        Stock(desk);
        // A real reservation and sale bring slot 1 into the sold-out state, and the wait lets its
        // model disappear before the case begins.
        desk.putters[1]->SetState(2);
        desk.BuyOneDevice(1, customer);
        StepSeconds(2 * kFly);
        engine::GameObject* model = ChildOf(*desk.putters[0], 0);
        ASSERT_NE(model, nullptr);

        desk.BuyOneDevice(c.standIndex, customer);
        StepSeconds(2 * kFly);
        EXPECT_EQ(desk.curCount, 1) << c.what;
        EXPECT_EQ(Saved(desk), 1) << c.what;
        EXPECT_EQ(desk.putters[0]->state, State::在架) << c.what;
        EXPECT_EQ(desk.putters[1]->state, State::空) << c.what;
        EXPECT_FALSE(desk.putters[1]->没有人) << c.what;
        EXPECT_EQ(desk.putters[2]->state, State::空) << c.what;
        EXPECT_TRUE(desk.putters[2]->没有人) << c.what;
        // Compares the object itself, so a model that was sold and replaced would not pass.
        ASSERT_EQ(ChildOf(*desk.putters[0], 0), model) << c.what;
        ExpectNear(model->transform().localPosition(), glm::vec3(0), c.what);
    }
}

TEST_F(DeskTest, SaleDuringThePlacementFlightThrowsNothingAndLeavesTheSlotEmpty) {
    Desk& desk = NewDesk(2);
    desk.PutOnDesk(NewBox(), true);
    // The reservation works although the model has not landed, so the sale that follows finds a
    // slot without a child to throw.
    desk.GetAskedPutPos(false);
    desk.BuyOneDevice(0, NewCustomer({5, 0, 5}));
    EXPECT_EQ(desk.curCount, 0);
    EXPECT_EQ(Saved(desk), 0);

    // When the box lands, its slot is no longer on the shelf, so the box is destroyed and no model
    // is put there.
    StepSeconds(2 * kFly);
    EXPECT_EQ(testing_support::CountNamed(scene, "Box"), 0);
    EXPECT_EQ(testing_support::CountNamed(scene, "Phone"), 0);
    EXPECT_EQ(desk.putters[0]->state, State::空);
    EXPECT_EQ(desk.putters[0]->transform().childCount(), 0u);
}

TEST_F(DeskTest, SlotRestockedDuringAFlightGetsOneModel) {
    Desk& desk = NewDesk(2);
    desk.PutOnDesk(NewBox(), true);
    desk.GetAskedPutPos(false);
    desk.BuyOneDevice(0, NewCustomer({5, 0, 5}));
    StepSeconds(kFly / 2);
    // The first box lands at 0.25 s and the second at 0.375 s, both in slot 0. The slot is on the
    // shelf again by the first landing, so its state alone can't tell which box it belongs to;
    // still only one model may appear.
    desk.PutOnDesk(NewBox(), true);
    EXPECT_EQ(desk.randCount, 0);

    StepSeconds(2 * kFly);
    EXPECT_EQ(desk.putters[0]->state, State::在架);
    EXPECT_EQ(desk.putters[0]->transform().childCount(), 1u);
    EXPECT_EQ(testing_support::CountNamed(scene, "Phone"), 1);
    EXPECT_EQ(desk.curCount, 1);
    EXPECT_EQ(Saved(desk), 1);
}

TEST_F(DeskTest, SecondSaleThrowsTheNewModelNotTheOneStillFlying) {
    Desk& desk = NewDesk(1);
    Stock(desk);
    engine::Ref<engine::GameObject> first = ChildOf(*desk.putters[0], 0);
    desk.GetAskedPutPos(false);
    desk.BuyOneDevice(0, NewCustomer({5, 0, 5}));
    // The new box needs one flight time to land and the sold model lives for two, so both are
    // children of the slot at this point.
    Stock(desk);
    // The sold model still flies as the slot's first child.
    ASSERT_EQ(desk.putters[0]->transform().childCount(), 2u);
    engine::Ref<engine::GameObject> second = ChildOf(*desk.putters[0], 1);
    ASSERT_EQ(ChildOf(*desk.putters[0], 0), first.get());

    // The second sale must pick child 1. Taking the slot's first child would throw the model that
    // is already on its way to the other customer.
    desk.GetAskedPutPos(false);
    desk.BuyOneDevice(0, NewCustomer({-5, 0, -5}));
    StepSeconds(kFly);
    // Two flight times have passed since the first sale, so its model is gone, while the second
    // has only just reached its customer.
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    ExpectNear(second->transform().position(), {-5, 2, -5});
    StepSeconds(kFly);
    EXPECT_FALSE(second);
}

}  // namespace
