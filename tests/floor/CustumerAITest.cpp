/*
 * Takes a customer through its states in a stepped scene: it chooses a slot, buys there, pays at
 * the register and leaves. Some tests let it walk the route by itself, others set its state by
 * hand and start in the middle. StockedDesk supplies slots whose placement flights are over, and
 * StepUntil polls a condition up to a time limit. Time checks allow a frame or two, because
 * changes show only at frame steps.
 */
#include "floor/CustumerAI.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "CustomerPieces.h"
#include "engine/Camera.h"
#include "floor/Desk.h"

namespace {

using shopfloor::CashRegister;
using shopfloor::CustumerAI;
using shopfloor::Desk;
using shopfloor::Putter;
using State = shopfloor::Putter::State;

constexpr glm::vec3 kDeskAt{0, 0, 4};

class CustumerAITest : public testing_support::CustomerFixture {
protected:
    // The placement time has to be set before a desk is made, because Desk::Init copies it into
    // the desk.
    CustumerAITest() {
        CreateShop();
        gameManager->放置速度 = kFly;
    }

    static constexpr float kFly = 0.1f;

    /// A desk with `stocked` of its `slots` slots on the shelf.
    Desk& StockedDesk(int slots, int stocked) {
        // Init comes before the placements, since it sets the flight time they use. The wait at
        // the end covers one flight and a frame, so the models already stand in their slots when
        // the desk is returned.
        Desk& desk = testing_support::MakeDesk(scene, shopfloor::DeviceKind::iphone, slots,
                                               testing_support::BoxTemplate("Phone"), kDeskAt);
        desk.Init("desk");
        for (int i = 0; i < stocked; ++i)
            desk.PutOnDesk(scene.CreateObject("Box"), true);
        StepSeconds(kFly + kDt);
        return desk;
    }

    // The height is dropped because the agents' targets lie on the floor.
    static glm::vec3 StandPoint(const Desk& desk, int i) {
        glm::vec3 p = desk.targetpos[i]->position();
        p.y = 0;
        return p;
    }

    // Null while the hand is empty, so a test can check for the bag both before and after the
    // sale.
    static engine::GameObject* Handbag(const CustumerAI& ai) {
        engine::Transform* child = ai.handpos->GetChild(0);
        return child ? &child->gameObject() : nullptr;
    }
};

TEST_F(CustumerAITest, CreationNamesTheCustomerAndSetsItUpWithAHiddenRing) {
    const std::regex name("顾客_[1-9][0-9][0-9]");
    // Speed and check rate may differ from one customer to the next, so thirty of them sample the
    // ranges.
    for (int i = 0; i < 30; ++i) {
        const CustumerAI& ai = NewCustomer({0, 0, 0}, false);
        const std::string& given = ai.gameObject().name;
        ASSERT_TRUE(std::regex_match(given, name)) << given;
        // The pattern alone would let 999 through; the highest number given is 998.
        EXPECT_LE(std::stoi(given.substr(given.size() - 3)), 998);
        const float speed = AgentOf(ai).maxSpeed;
        EXPECT_GE(speed, 3);
        EXPECT_LE(speed, 5);
        // The walk animation keeps pace with the agent: a speed of 3 plays at 1, a speed of 4.5 at
        // 1.5.
        EXPECT_NEAR(ai.anim->speed, speed / 3, 1e-6f);
        EXPECT_GE(ai.checkRate, 0.5f);
        EXPECT_LE(ai.checkRate, 1.0f);
        EXPECT_EQ(ai.checkRatecur, ai.checkRate);
        EXPECT_EQ(ai.state, CustumerAI::State::gotobuy);
        ASSERT_TRUE(ai.infoUI && ai.waiting);
        EXPECT_EQ(ai.infoUI->transform().parent(), infoParent);
        EXPECT_FALSE(ai.infoUI->activeSelf());
        EXPECT_EQ(ai.waiting->target.get(), &ai.gameObject());
    }
}

TEST_F(CustumerAITest, InitCopiesTheWaitsAndChoosesAFirstTargetATenthOfASecondLater) {
    // Set before the customers exist, because each takes its own copy during setup.
    gameManager->购买速度 = 0.7f;
    gameManager->付款速度 = 1.3f;
    Desk& desk = StockedDesk(2, 2);
    CustumerAI& first = NewCustomer({0, 0, 0});
    EXPECT_FLOAT_EQ(first.购买速度, 0.7f);
    EXPECT_FLOAT_EQ(first.付款速度, 1.3f);
    // The first choice is due at 0.1 s: nothing at 0.09, a target at 0.11. The second customer is
    // created only after that, so the first has already reserved slot 0 and the order is certain.
    StepSeconds(0.09f);
    EXPECT_FALSE(first.haveitmtarget);
    StepSeconds(0.02f);
    CustumerAI& second = NewCustomer({1, 0, 0});
    StepSeconds(0.11f);
    // The lowest stocked slot is reserved first.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        const CustumerAI& ai = i == 0 ? first : second;
        EXPECT_TRUE(ai.haveitmtarget);
        EXPECT_EQ(ai.curPutter.get(), desk.putters[i].get());
        EXPECT_EQ(desk.putters[i]->state, State::准备卖出);
        testing_support::ExpectNear(AgentOf(ai).target, StandPoint(desk, i), "stand point");
    }
}

TEST_F(CustumerAITest, NothingToBuyOrWaitAtLeavesTheCustomerIdleWhereItStands) {
    CustumerAI& ai = NewCustomer({2, 0, 0});
    StepSeconds(2);
    EXPECT_FALSE(ai.haveitmtarget);
    EXPECT_FALSE(ai.curPutter);
    EXPECT_FALSE(AgentOf(ai).hasPath());
    testing_support::ExpectNear(ai.transform().position(), {2, 0, 0}, "stays");
}

TEST_F(CustumerAITest, WaitingCustomerReservesANewlyStockedSlotWithinItsCheckRate) {
    Desk& desk = StockedDesk(2, 0);
    CustumerAI& ai = NewCustomer({3, 0, -3});
    // Past the first choice at 0.1 s. With nothing on the shelf the customer has a slot to wait
    // at, so curPutter is set, but it has reserved nothing and haveitmtarget stays false.
    StepSeconds(0.15f);
    ASSERT_FALSE(ai.haveitmtarget);
    ASSERT_TRUE(ai.curPutter);
    desk.PutOnDesk(scene.CreateObject("Box"), true);
    StepSeconds(kFly + kDt);
    const double stocked = scene.time.timeExact;
    // The limit lies just above 1.0 s, the longest check rate a customer can have.
    ASSERT_TRUE(StepUntil([&] { return ai.haveitmtarget; }, 1.1f));
    EXPECT_LE(scene.time.timeExact - stocked, ai.checkRate + kDt);
    EXPECT_EQ(ai.curPutter.get(), desk.putters[0].get());
    testing_support::ExpectNear(AgentOf(ai).target, StandPoint(desk, 0), "walks to slot 0");
}

TEST_F(CustumerAITest, CustomerWaitingAtTheSlotThatGetsStockedBuysWhereItStands) {
    Desk& desk = StockedDesk(1, 0);
    CustumerAI& ai = NewCustomer({3, 0, -3});
    StepSeconds(0.15f);
    // With a single slot the random choice of a waiting place has only one outcome.
    ASSERT_EQ(ai.curPutter.get(), desk.putters[0].get()) << "it waits at the only slot";
    ASSERT_TRUE(StepUntil([&] { return !AgentOf(ai).move; }, 8));
    // A target closer than 0.1 starts no walk and reports no arrival, so the purchase below can't
    // depend on the agent arriving again.
    ASSERT_LT(glm::distance(ai.transform().position(), StandPoint(desk, 0)), 0.1f);

    desk.PutOnDesk(scene.CreateObject("Box"), true);
    StepSeconds(kFly + kDt);
    // Too close to walk there, so it starts buying on the spot and the slot is sold.
    ASSERT_TRUE(StepUntil([&] { return ai.buying; }, 1.1f));
    StepSeconds(ai.购买速度 + 0.1f);
    EXPECT_EQ(ai.state, CustumerAI::State::gotopay);
    EXPECT_EQ(desk.putters[0]->state, shopfloor::Putter::State::空);
}

TEST_F(CustumerAITest, BuyingRingFillsThenTheDeviceFliesOffAndTheHandbagIsInHand) {
    // A single register point leaves only one place to walk to after the sale.
    gameManager->cashregisterPos = {scene.CreateObject("RegisterPoint").transform()};
    gameManager->cashregisterPos[0]->SetPosition({-6, 0, -6});
    Desk& desk = StockedDesk(1, 1);
    CustumerAI& ai = NewCustomer({0, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return ai.buying; }, 5));
    // Taken at the first frame in which buying is seen, which is why the duration below may be off
    // by two frames.
    const double started = scene.time.timeExact;
    EXPECT_TRUE(ai.infoUI->activeSelf());
    EXPECT_FALSE(Handbag(ai));
    StepSeconds(0.5f);
    EXPECT_NEAR(ai.waiting->fillImg->fillAmount, 0.5f, 2 * kDt);
    // The device stays on the desk while the ring fills; the sale comes at its end.
    EXPECT_EQ(desk.curCount, 1);

    ASSERT_TRUE(StepUntil([&] { return !ai.infoUI->activeSelf(); }, 1));
    EXPECT_NEAR(scene.time.timeExact - started, 1.0, 2 * kDt);
    // In the frame the ring hides: sold, bag in hand, off to the register.
    EXPECT_EQ(desk.curCount, 0);
    EXPECT_EQ(desk.putters[0]->state, State::空);
    ASSERT_TRUE(Handbag(ai));
    testing_support::ExpectNear(Handbag(ai)->transform().localPosition(), {0, 0, 0}, "in hand");
    EXPECT_FALSE(ai.buying);
    EXPECT_EQ(ai.state, CustumerAI::State::gotopay);
    testing_support::ExpectNear(AgentOf(ai).target, {-6, 0, -6}, "walks to the register");
    // The display model flies to the customer and is gone shortly after.
    StepSeconds(2 * kFly + 2 * kDt);
    EXPECT_EQ(testing_support::CountNamed(scene, "Phone"), 0);
}

TEST_F(CustumerAITest, PayingThrowsTheMoneyFromAboveAsTheRingStartsAndOnlyOnce) {
    CustumerAI& ai = NewCustomer({2, 0, 1}, false);
    // State and place in the queue are set by hand, so paying can be tested without a desk or a
    // register.
    ai.state = CustumerAI::State::gotopay;
    ai.linefirst = true;
    ai.PaythePhone();
    ASSERT_EQ(gameManager->pile().size(), 1u);
    // The bundle starts 3.2 above the customer, who stands at (2, 0, 1).
    testing_support::ExpectNear(gameManager->pile()[0]->transform().position(), {2, 3.2f, 1},
                                "first bundle");
    EXPECT_TRUE(ai.paying);
    EXPECT_TRUE(ai.infoUI->activeSelf());
    EXPECT_TRUE(ai.waiting->loading);
    EXPECT_FALSE(ai.waiting->buyload);
    // A second call during the payment must change nothing, or the customer would pay twice.
    ai.PaythePhone();
    EXPECT_EQ(gameManager->pile().size(), 1u);
}

TEST_F(CustumerAITest, PaidCustomerLeavesTheQueueAndWalksToTheExit) {
    CashRegister& r = NewRegister({4, 0, 4}, 2);
    CustumerAI& front = NewCustomer({4, 0, 4}, false);
    CustumerAI& next = NewCustomer({4, 0, 5}, false);
    // Entering the trigger joins the queue, so the loop order puts front at its head. Both must be
    // in gotopay first.
    for (CustumerAI* ai : {&front, &next}) {
        ai->state = CustumerAI::State::gotopay;
        r.OnTriggerEnter(ColliderOf(*ai));
    }
    front.PaythePhone();
    StepSeconds(front.付款速度 + kDt);
    EXPECT_EQ(front.state, CustumerAI::State::goout);
    EXPECT_FALSE(front.paying);
    ASSERT_EQ(r.custumerAIs.size(), 1u);
    // When the front customer leaves, the next one moves up and may pay.
    EXPECT_TRUE(next.linefirst);
    testing_support::ExpectNear(AgentOf(front).target, kExit, "walks to the exit");
}

TEST_F(CustumerAITest, RingSitsAboveTheCustomerAndTheAnimatorFollowsTheWalk) {
    StockedDesk(1, 1);
    CustumerAI& ai = NewCustomer({-3, 0, -3});
    const engine::Camera& camera = *scene.mainCamera();
    bool walked = false;
    bool ringSeen = false;
    // The predicate also holds the checks, so they run at every poll until the purchase is done.
    ASSERT_TRUE(StepUntil(
        [&] {
            EXPECT_FALSE(ai.anim->GetBool("Hold"));
            EXPECT_EQ(ai.anim->GetBool("Walk"), AgentOf(ai).move);
            walked = walked || AgentOf(ai).move;
            // A ring whose time has not begun to run is left out of the position check.
            if (ai.infoUI->activeSelf() && ai.waiting->curtime > 0) {
                ringSeen = true;
                testing_support::ExpectNear(
                    ai.infoUI->transform().position(),
                    camera.WorldToScreenPoint(ai.transform().position() + glm::vec3(0, 4.5f, 0)),
                    "ring");
            }
            return ai.state == CustumerAI::State::gotopay;
        },
        8));
    // Without these two, the checks above could pass although the customer never walked or the
    // ring never showed.
    EXPECT_TRUE(walked);
    EXPECT_TRUE(ringSeen);
}

TEST_F(CustumerAITest, RemovedCustomerTakesItsRingAlong) {
    CustumerAI& ai = NewCustomer({0, 0, 0}, false);
    // The Ref turns false once the ring is destroyed, so it can still be asked after the customer
    // is gone.
    engine::Ref<engine::GameObject> ring = ai.infoUI;
    ai.ShowLoad(1);
    scene.Destroy(ai.gameObject());
    StepFrames(2);
    EXPECT_FALSE(ring);
}

}  // namespace
