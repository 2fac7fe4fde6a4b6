/*
 * Checks how a register queues customers who come to pay. Tests of the queue rules call
 * OnTriggerEnter and RemoveFromLine directly and read the result without advancing time; the
 * others step the scene while customers walk in, pay and leave. Queue order is place order: entry
 * i of custumerAIs belongs at linepos[i], and customers who find no place stay in waitingToQueue
 * until one frees. A customer's inline_ flag is set in both lists, and that is what makes a
 * repeated entry harmless.
 */
#include "floor/CashRegister.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CustomerPieces.h"

namespace {

using shopfloor::CashRegister;
using shopfloor::CustumerAI;

constexpr const char* kFull = "收银排队位置满！";
constexpr glm::vec3 kRegister{0, 0, 4};

class CashRegisterTest : public testing_support::CustomerFixture {
protected:
    // The shop must exist before Payer or NewRegister is used. Spawning is off by default, so the
    // only customers are those a test makes itself.
    CashRegisterTest() { CreateShop(); }

    /// A customer who has bought and walks to pay, standing at `at`.
    CustumerAI& Payer(const glm::vec3& at) {
        // Init is skipped and the state set by hand, so the customer starts at the paying stage
        // without having shopped.
        CustumerAI& ai = NewCustomer(at, false);
        ai.state = CustumerAI::State::gotopay;
        return ai;
    }

    // World position: places are children of the register, 1 apart along z, so with kRegister at z
    // = 4 place 2 lies at z = 6.
    static glm::vec3 PlaceOf(const CashRegister& r, int i) { return r.linepos[i]->position(); }

    static std::vector<const CustumerAI*> Queue(const CashRegister& r) {
        std::vector<const CustumerAI*> queue;
        // Plain pointers let a test compare identity and order in a single expectation.
        for (const auto& ai : r.custumerAIs)
            queue.push_back(ai.get());
        return queue;
    }

    int FullLines() const { return log.Count(engine::LogLevel::Info, kFull); }
};

TEST_F(CashRegisterTest, CustomersEnteringGetThePlacesInOrderWithTheFirstInFront) {
    CashRegister& r = NewRegister(kRegister, 3);
    std::vector<CustumerAI*> payers;
    for (int i = 0; i < 3; ++i) {
        // Starts at x = -4, -3 and -2 with z = 0, outside the trigger volume, which spans z 2.5 to
        // 5.5. Only the direct call below brings them in.
        payers.push_back(&Payer({static_cast<float>(i) - 4, 0, 0}));
        r.OnTriggerEnter(ColliderOf(*payers.back()));
    }
    EXPECT_EQ(Queue(r), (std::vector<const CustumerAI*>{payers[0], payers[1], payers[2]}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("place " + std::to_string(i));
        const CustumerAI& ai = *payers[i];
        EXPECT_EQ(ai.linefirst, i == 0);
        EXPECT_TRUE(ai.inline_);
        EXPECT_EQ(ai.cashRegister.get(), &r);
        testing_support::ExpectNear(AgentOf(ai).target, PlaceOf(r, i), "walks to its place");
        // Each place faces the counter at -z.
        testing_support::ExpectNear(AgentOf(ai).needlook, PlaceOf(r, i) + glm::vec3(0, 0, -1),
                                    "faces the counter");
    }
    EXPECT_EQ(FullLines(), 0);
}

TEST_F(CashRegisterTest, FullQueueLogsOnceAndTheTurnedAwayGetFreedPlacesInTheOrderTheyCame) {
    CashRegister& r = NewRegister(kRegister, 2);
    CustumerAI& front = Payer({0, 0, 0});
    CustumerAI& second = Payer({1, 0, 0});
    r.OnTriggerEnter(ColliderOf(front));
    r.OnTriggerEnter(ColliderOf(second));
    CustumerAI& early = Payer({-3, 0, 0});
    CustumerAI& late = Payer({-4, 0, 0});
    r.OnTriggerEnter(ColliderOf(early));
    r.OnTriggerEnter(ColliderOf(late));
    EXPECT_EQ(FullLines(), 2) << "one line per customer turned away";
    // early already has inline_ set from being turned away, so this entry neither logs nor adds it
    // to waitingToQueue twice.
    r.OnTriggerEnter(ColliderOf(early));
    EXPECT_EQ(FullLines(), 2) << "entering again is no new attempt";
    EXPECT_EQ(Queue(r), (std::vector<const CustumerAI*>{&front, &second}));
    ASSERT_EQ(r.waitingToQueue.size(), 2u);
    EXPECT_EQ(r.waitingToQueue[0].get(), &early);
    EXPECT_EQ(r.waitingToQueue[1].get(), &late);
    for (const CustumerAI* turned : {&early, &late}) {
        EXPECT_TRUE(turned->inline_);
        EXPECT_EQ(turned->cashRegister.get(), &r);
        EXPECT_FALSE(turned->linefirst);
        EXPECT_FALSE(AgentOf(*turned).hasPath()) << "it waits where it stands";
    }

    // Each place that frees goes to the first who waits.
    r.RemoveFromLine(front);
    EXPECT_EQ(Queue(r), (std::vector<const CustumerAI*>{&second, &early}));
    testing_support::ExpectNear(AgentOf(early).target, PlaceOf(r, 1), "early to place 1");
    r.RemoveFromLine(second);
    EXPECT_EQ(Queue(r), (std::vector<const CustumerAI*>{&early, &late}));
    EXPECT_TRUE(early.linefirst);
    testing_support::ExpectNear(AgentOf(late).target, PlaceOf(r, 1), "late to place 1");
    EXPECT_TRUE(r.waitingToQueue.empty());
    // Admission from the waiting list logs nothing; the count still stands at the two refusals.
    EXPECT_EQ(FullLines(), 2);
}

TEST_F(CashRegisterTest, RegisterWithoutPlacesTurnsEveryoneAwayWithTheSameLine) {
    // With no places the queue is full at size zero, so the first arrival must be turned away
    // without linepos being indexed.
    CashRegister& r = NewRegister(kRegister, 0);
    CustumerAI& ai = Payer({0, 0, 0});
    r.OnTriggerEnter(ColliderOf(ai));
    EXPECT_EQ(FullLines(), 1);
    EXPECT_TRUE(r.custumerAIs.empty());
    EXPECT_EQ(r.waitingToQueue.size(), 1u);
}

TEST_F(CashRegisterTest, ACustomerTurnedAwayWaitsThenPaysLikeEveryoneElse) {
    CashRegister& r = NewRegister(kRegister, 1, {4, 2, 7});
    // Lets the volume's switch-on delay pass, so that both customers cross an active trigger on
    // foot.
    StepSeconds(0.3f);
    CustumerAI& first = Payer({-2, 0, -2});
    first.SetTarget(kRegister, kRegister);
    ASSERT_TRUE(StepUntil([&] { return first.inline_; }, 5));
    CustumerAI& turned = Payer({2, 0, -2});
    // Aims 2 to the side of the register, so this customer enters the volume without heading for
    // the place the first one holds.
    turned.SetTarget(kRegister + glm::vec3(2, 0, 0), kRegister);
    ASSERT_TRUE(StepUntil([&] { return turned.inline_; }, 5));
    ASSERT_EQ(r.waitingToQueue.size(), 1u);
    // The weak handle turns false once the customer is destroyed. The conditions below test it
    // first, because the plain reference must not be read after that.
    engine::Ref<CustumerAI> refused(turned);
    ASSERT_TRUE(StepUntil([&] { return refused && refused->paying; }, 10));
    EXPECT_EQ(Queue(r), std::vector<const CustumerAI*>{&turned});
    EXPECT_LT(glm::distance(turned.transform().position(), PlaceOf(r, 0)), 0.1f);
    ASSERT_TRUE(StepUntil([&] { return !refused; }, 15)) << "paid and gone by the exit";
    // Each payment adds 5 to the pile, so two customers leave 10.
    EXPECT_EQ(gameManager->pile().size(), 2u * 5) << "both paid";
    EXPECT_EQ(FullLines(), 1);
}

TEST_F(CashRegisterTest, OnlyPayingCustomersNotYetTakenAreQueued) {
    CashRegister& r = NewRegister(kRegister, 3);
    struct Case {
        const char* name;
        CustumerAI::State state;
        const char* tag;
        bool taken;
    };
    // Each row differs from an acceptable payer in a single respect, so a failure points to the
    // one condition that was ignored. Nobody is queued, which lets all rows share one register.
    for (const Case& c : {Case{"shopping", CustumerAI::State::gotobuy, "Customer", false},
                          Case{"leaving", CustumerAI::State::goout, "Customer", false},
                          Case{"other tag", CustumerAI::State::gotopay, "Player", false},
                          Case{"already taken", CustumerAI::State::gotopay, "Customer", true}}) {
        SCOPED_TRACE(c.name);
        CustumerAI& ai = NewCustomer({0, 0, 0}, false);
        ai.state = c.state;
        ai.inline_ = c.taken;
        ai.gameObject().tag = c.tag;
        r.OnTriggerEnter(ColliderOf(ai));
        EXPECT_TRUE(r.custumerAIs.empty());
        EXPECT_EQ(ai.inline_, c.taken);
        // Holds for the taken row too: its flag was set by hand, and the register must not claim
        // it.
        EXPECT_FALSE(ai.cashRegister);
    }
}

TEST_F(CashRegisterTest, CustomerCrossingTwoVolumesJoinsTheFirstOnly) {
    CashRegister& first = NewRegister(kRegister, 3);
    CashRegister& second = NewRegister(kRegister + glm::vec3(6, 0, 0), 3);
    CustumerAI& ai = Payer({0, 0, 0});
    first.OnTriggerEnter(ColliderOf(ai));
    // The first register has set inline_, so the second passes over the customer and cashRegister
    // keeps pointing to the first.
    second.OnTriggerEnter(ColliderOf(ai));
    EXPECT_EQ(first.custumerAIs.size(), 1u);
    EXPECT_TRUE(second.custumerAIs.empty());
    EXPECT_EQ(ai.cashRegister.get(), &first);
}

TEST_F(CashRegisterTest, RemovingSomeoneNotQueuedChangesNothing) {
    CashRegister& r = NewRegister(kRegister, 3);
    CustumerAI& queued = Payer({0, 0, 0});
    r.OnTriggerEnter(ColliderOf(queued));
    // This payer never entered, so it is in neither list; removing it must not shift the queue or
    // clear the front's linefirst.
    r.RemoveFromLine(Payer({1, 0, 0}));
    EXPECT_EQ(Queue(r), std::vector<const CustumerAI*>{&queued});
    EXPECT_TRUE(queued.linefirst);
}

TEST_F(CashRegisterTest, VolumeSeesNobodyDuringItsFirstFifthOfASecond) {
    // Stands inside the volume (z = 4.5, within 2.5 to 5.5) before the register exists, so it
    // never crosses the boundary. Switching the volume on must be enough to report it.
    CustumerAI& ai = Payer(kRegister + glm::vec3(0, 0, 0.5f));
    CashRegister& r = NewRegister(kRegister, 3);
    // The two steps bracket the 0.2 second delay: 0.18 is just before it, 0.28 in total just
    // after.
    StepSeconds(0.18f);
    EXPECT_FALSE(ai.inline_);
    EXPECT_TRUE(r.custumerAIs.empty());
    StepSeconds(0.1f);
    EXPECT_TRUE(ai.inline_);
    EXPECT_EQ(Queue(r), std::vector<const CustumerAI*>{&ai});
}

TEST_F(CashRegisterTest, WhenTheFrontHasPaidTheOthersMoveUpAndTheNewFrontPays) {
    CashRegister& r = NewRegister(kRegister, 3, {4, 2, 7});
    StepSeconds(0.3f);
    // Three payers walk into the volume one after another and take their places.
    std::vector<CustumerAI*> payers;
    for (int i = 0; i < 3; ++i) {
        payers.push_back(&Payer({static_cast<float>(i) * 2 - 2, 0, -2}));
        payers.back()->SetTarget(kRegister, kRegister);
        // Waiting for the queue to grow before sending the next one fixes the order, whatever the
        // walking times.
        ASSERT_TRUE(StepUntil([&] { return r.custumerAIs.size() == payers.size(); }, 5));
    }
    ASSERT_TRUE(StepUntil([&] { return payers[0]->paying; }, 5));
    EXPECT_FALSE(payers[1]->paying);
    EXPECT_FALSE(payers[2]->paying);
    const std::size_t bundles = gameManager->pile().size();

    ASSERT_TRUE(StepUntil([&] { return payers[0]->state == CustumerAI::State::goout; }, 2));
    // Read in the frame the state turns to goout: by then the payer must be out of the queue and
    // the others already redirected.
    EXPECT_EQ(Queue(r), (std::vector<const CustumerAI*>{payers[1], payers[2]}));
    EXPECT_TRUE(payers[1]->linefirst);
    EXPECT_FALSE(payers[2]->linefirst);
    testing_support::ExpectNear(AgentOf(*payers[1]).target, PlaceOf(r, 0), "moves up to 0");
    testing_support::ExpectNear(AgentOf(*payers[2]).target, PlaceOf(r, 1), "moves up to 1");
    ASSERT_TRUE(StepUntil([&] { return payers[1]->paying; }, 5));
    // The one leaving may keep it from the exact spot for a moment, which
    // widens its arrival threshold; it still pays at place 0, not at 1.
    EXPECT_LT(glm::distance(payers[1]->transform().position(), PlaceOf(r, 0)), 0.5f);
    EXPECT_GT(gameManager->pile().size(), bundles);
    EXPECT_FALSE(payers[2]->paying);
}

TEST_F(CashRegisterTest, ACustomerGivenThePlaceItStandsOnArrivesThereAtOnce) {
    // A walk under 0.1 is no walk: without an arrival of its own, the one
    // standing on place 0 would never pay and the register would stand idle.
    CashRegister& r = NewRegister(kRegister, 3);
    // The second offset is about 0.07 long, below the 0.1 limit but not zero, so both an exact and
    // a near match are covered.
    for (const glm::vec3 off : {glm::vec3(0), glm::vec3(0.05f, 0, -0.05f)}) {
        CustumerAI& payer = Payer(PlaceOf(r, 0) + off);
        StepFrames(1);
        // On the second pass the volume may be on by now and have queued the payer during the
        // frame above; this call then changes nothing.
        r.OnTriggerEnter(ColliderOf(payer));
        ASSERT_TRUE(payer.linefirst);
        EXPECT_TRUE(StepUntil([&] { return payer.paying; }, 0.5f)) << "off by " << off.x;
        // Waiting until it leaves frees place 0, so the next payer is the front again.
        ASSERT_TRUE(StepUntil([&] { return payer.state == CustumerAI::State::goout; }, 2));
    }
}

}  // namespace
