/*
 * Checks the customer prefabs and the register on a small floor instead of the whole shop.
 * Customers are instantiated by look number and put by hand into the state a test needs, then
 * frames run while the test watches them queue, pay and walk out. The GameManager supplies the
 * register point and the exit, and the spawner's list holds the customers in play. Waits are
 * bounded in scene time, so a customer that gets stuck fails the test instead of hanging it.
 */
#include "shop/looks/CustomerTemplates.h"

#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>

#include "SceneFixture.h"
#include "WalkableFloor.h"
#include "economy/GameManager.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "floor/CustomerManager.h"
#include "floor/CustumerAI.h"
#include "floor/Desk.h"
#include "floor/NavAgent.h"
#include "floor/Putter.h"
#include "floor/Waiting.h"
#include "nav/AvoidanceAgent.h"
#include "physics/Rigidbody.h"
#include "shop/feel/CustomerBubble.h"

namespace {

using shopfloor::CashRegister;
using shopfloor::CustumerAI;

constexpr glm::vec3 kRegister{4, 0, -4};
// Just past the floor's walkable edge, as the shop's own exit is.
constexpr glm::vec3 kExit{0, 0, -14.7f};

// Distance along the floor: y is dropped, so a height difference between two points does not
// lengthen the expected walk.
float Level(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

/// A floor, the manager with one register point and an exit, the spawner and
/// the customer templates, with one register built by the shop's builder.
class CustomerTemplatesTest : public testing_support::SceneFixture {
protected:
    CustomerTemplatesTest() {
        // The templates must be registered before a test loads a customer by its resource path.
        shopfloor::shop::RegisterCustomerTemplates(scene.resources);
        scene.Build([&] {
            testing_support::MakeWalkableFloor(scene, 30);
            gameManager = &scene.CreateObject("GameManager").AddComponent<shopfloor::GameManager>();
            gameManager->infoParent = scene.CreateObject("InfoParent").transform();
            gameManager->moneyTemplate = engine::Prefab("Money", [](engine::GameObject&) {});
            engine::GameObject& exit = scene.CreateObject("Exit");
            exit.transform().SetPosition(kExit);
            gameManager->leavepos = exit.transform();
            spawner = &scene.CreateObject("Spawner").AddComponent<shopfloor::CustomerManager>();
        });
        cashRegister = &shopfloor::shop::BuildCashRegister(scene, kRegister, 3);
        // The register just built is the only entry, so the nearest register point is this one
        // wherever a customer stands.
        gameManager->cashregisterPos = {cashRegister->transform()};
    }

    // The look picks the prefab by the number at the end of its path. The loaded object is used
    // without a check, so pass 1 to 8; there is no ninth prefab.
    CustumerAI& Customer(int look, const glm::vec3& at) {
        engine::GameObject* object = scene.Instantiate(
            scene.resources.Load("Customers/顾客_prefab " + std::to_string(look)));
        object->transform().SetPosition(at);
        return *object->GetComponent<CustumerAI>();
    }

    shopfloor::GameManager* gameManager = nullptr;
    shopfloor::CustomerManager* spawner = nullptr;
    CashRegister* cashRegister = nullptr;
};

TEST_F(CustomerTemplatesTest, EveryLookCarriesTheCustomerPieces) {
    for (int look = 1; look <= 8; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        // The looks stand in a row one unit apart, from x = -3 for the first to x = 4 for the
        // eighth.
        const CustumerAI& ai = Customer(look, {static_cast<float>(look) - 4, 0, 4});
        const engine::GameObject& object = ai.gameObject();
        EXPECT_EQ(object.tag, "Customer");
        EXPECT_TRUE(object.GetComponent<shopfloor::NavAgent>());
        EXPECT_TRUE(object.GetComponent<nav::AvoidanceAgent>());
        EXPECT_TRUE(object.GetComponent<engine::Animator>());
        // Parts that are dereferenced next are asserted rather than expected, so a missing one
        // ends the test before a null is followed.
        ASSERT_TRUE(object.GetComponent<engine::Collider>());
        EXPECT_TRUE(object.GetComponent<engine::Collider>()->isTrigger);
        ASSERT_TRUE(object.GetComponent<physics::Rigidbody>());
        EXPECT_TRUE(object.GetComponent<physics::Rigidbody>()->isKinematic);
        ASSERT_TRUE(ai.handpos);
        EXPECT_TRUE(ai.handpos->IsChildOf(object.transform()));
        ASSERT_TRUE(ai.waiting && ai.waiting->fillImg);
        EXPECT_EQ(ai.waiting->fillImg->sprite, "ring");
    }
    EXPECT_TRUE(scene.resources.Load("handbag"));
    // Together with the loop above this pins the number of looks at exactly eight.
    EXPECT_FALSE(scene.resources.Load("Customers/顾客_prefab 9"));
}

TEST_F(CustomerTemplatesTest, RegisterStartsClosedWithPlacesFacingTheCounter) {
    ASSERT_TRUE(cashRegister->coll);
    EXPECT_FALSE(cashRegister->coll->enabled());
    // One place for each of the three asked for in the fixture's BuildCashRegister call.
    ASSERT_EQ(cashRegister->linepos.size(), 3u);
    for (const auto& place : cashRegister->linepos) {
        EXPECT_NEAR(place->forward().z, -1, 1e-5f);
    }
    // The collider turns on by itself within this quarter second. The tests that send a customer
    // to the register first wait 0.3 seconds for the same reason.
    StepSeconds(0.25f);
    EXPECT_TRUE(cashRegister->coll->enabled());
}

TEST_F(CustomerTemplatesTest, CustomerWalkingToTheRegisterPointQueuesPaysAndLeaves) {
    StepSeconds(0.3f);
    // Coming from the desks' side or from beside the counter.
    for (const glm::vec3& from : {glm::vec3{4, 0, 6}, glm::vec3{-4, 0, -4}}) {
        SCOPED_TRACE("from x " + std::to_string(from.x));
        CustumerAI& ai = Customer(1, from);
        ai.Init(*spawner, from);
        // This customer did not come from the spawner, so the test enters it in the list itself;
        // the check at the end of the round then shows that leaving takes it out again.
        spawner->custumerAIs.emplace_back(ai);
        ai.state = CustumerAI::State::gotopay;
        ai.SetTarget(gameManager->GetNearCashRegPos(from), from);
        // The Ref turns false once the customer is destroyed, which the plain reference cannot
        // show. From here on each loop tests it before looking at the customer.
        engine::Ref<CustumerAI> customer(ai);
        const float speed = customer->agent->maxSpeed;
        // One limit of 20 seconds of scene time covers the whole visit, not each stage of it.
        const double end = scene.time.timeExact + 20;
        while (customer && !customer->inline_ && scene.time.timeExact < end)
            StepFrames(1);
        ASSERT_TRUE(customer && customer->inline_);
        // From the volume to the first place, then from there to the exit:
        // each in the time the walk takes, not by waiting out the stuck rule.
        const double taken = scene.time.timeExact;
        const glm::vec3 place = cashRegister->linepos[0]->position();
        const float toPlace = Level(customer->transform().position(), place) / speed;
        while (customer && !customer->paying && scene.time.timeExact < end)
            StepFrames(1);
        ASSERT_TRUE(customer && customer->paying);
        // The limit is one and a half times the straight walk at full speed plus a second: a walk
        // of 2 seconds may take just under 4. The slack leaves room for speeding up and turning.
        EXPECT_LT(scene.time.timeExact - taken, 1.5 * toPlace + 1.0);
        EXPECT_EQ(customer->cashRegister.get(), cashRegister);
        EXPECT_TRUE(customer->linefirst);
        while (customer && customer->state != CustumerAI::State::goout &&
               scene.time.timeExact < end)
            StepFrames(1);
        const double paid = scene.time.timeExact;
        // Measured from the queue place, where the customer stood to pay, to the exit point.
        const float toExit = Level(place, kExit) / speed;
        while (customer && scene.time.timeExact < end)
            StepFrames(1);
        EXPECT_FALSE(customer) << "removed at the exit";
        EXPECT_LT(scene.time.timeExact - paid, 1.5 * toExit + 1.0);
        // Both lists must be empty again, or the second round would start with a leftover customer
        // in the queue.
        EXPECT_TRUE(cashRegister->custumerAIs.empty());
        EXPECT_TRUE(spawner->custumerAIs.empty());
    }
}

// Over its head a customer shows the device it is after, nothing while it
// takes its buy to the register, and once it has paid a tick, while its
// payment rises over it.
TEST_F(CustomerTemplatesTest, TheBubbleShowsTheWantedDeviceThenATickAndThePaymentRises) {
    // The layer has to exist before the customer pays, because the rising payment text is looked
    // for among its children.
    engine::GameObject& layer = scene.CreateObject("ZoneLayer");
    layer.tag = "UIRoot2";
    StepSeconds(0.3f);
    CustumerAI& ai = Customer(3, {4, 0, 6});
    ai.Init(*spawner, {4, 0, 6});
    spawner->custumerAIs.emplace_back(ai);
    auto* bubble = ai.GetComponent<shopfloor::shop::CustomerBubble>();
    ASSERT_TRUE(bubble && bubble->bubble && bubble->paid);

    engine::GameObject& deskObject = scene.CreateObject("Desk");
    auto& desk = deskObject.AddComponent<shopfloor::Desk>();
    desk.type = shopfloor::DeviceKind::ipad;
    auto& slot =
        scene.CreateObject("Slot", &deskObject.transform()).AddComponent<shopfloor::Putter>();
    slot.desk = desk;
    // Holding a slot of an iPad desk is what makes the customer want that device, so only the
    // picture at index 1 may show.
    ai.curPutter = slot;
    StepFrames(1);
    EXPECT_TRUE(bubble->bubble->activeSelf());
    for (std::size_t kind = 0; kind < bubble->wants.size(); ++kind)
        EXPECT_EQ(bubble->wants[kind]->activeSelf(), kind == 1) << "kind " << kind;
    EXPECT_FALSE(bubble->paid->activeSelf());

    // Giving up the slot and heading for the register stands in for a finished pick-up, and the
    // bubble must hide.
    ai.curPutter = {};
    ai.state = CustumerAI::State::gotopay;
    ai.SetTarget(gameManager->GetNearCashRegPos(ai.transform().position()),
                 ai.transform().position());
    StepFrames(1);
    EXPECT_FALSE(bubble->bubble->activeSelf());
    engine::Ref<CustumerAI> customer(ai);
    const double end = scene.time.timeExact + 20;
    while (customer && customer->state != CustumerAI::State::goout && scene.time.timeExact < end)
        StepFrames(1);
    // The bubble sits on the customer's object, so the checks below need the customer still on its
    // way out, not yet removed.
    ASSERT_TRUE(customer);
    // One more frame lets the bubble react to the state the loop has just seen.
    StepFrames(1);
    EXPECT_TRUE(bubble->bubble->activeSelf());
    EXPECT_TRUE(bubble->paid->activeSelf());
    ASSERT_EQ(layer.transform().childCount(), 1u);
    const auto* rising = layer.transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    ASSERT_TRUE(rising);
    // The text shows ten times the manager's count: a count of 5 would read "+$50".
    EXPECT_EQ(rising->text, "+$" + std::to_string(gameManager->付款数量 * 10));
    StepSeconds(1.5f);
    EXPECT_EQ(layer.transform().childCount(), 0u) << "the payment rises, fades and goes";
}

}  // namespace
