/*
 * Checks how the numbers of desks and registers change the fixed part of the spawner's interval.
 * The fixture puts CustomerFlow on the same object as the CustomerManager, and a helper adds desks
 * and registers, runs a frame and reads the result.
 */
#include "shop/rules/CustomerFlow.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "economy/GameManager.h"
#include "engine/GameObject.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"

namespace {

using shopfloor::CustomerManager;
using shopfloor::GameManager;

class CustomerFlowTest : public testing_support::SceneFixture {
protected:
    CustomerFlowTest() {
        manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
        engine::GameObject& spawnerObject = scene.CreateObject("CustomerManager");
        spawner = &spawnerObject.AddComponent<CustomerManager>();
        spawnerObject.AddComponent<shopfloor::shop::CustomerFlow>();
    }

    /// The spawner's fixed part once the shop has `desks` desks and `registers` registers.
    float FixedPartWith(int desks, int registers) {
        // Both loops only add, so within one test the counts can grow but not shrink; cases must
        // be listed in rising order.
        while (static_cast<int>(spawner->desks.size()) < desks)
            spawner->UpdateAllDesks(scene.CreateObject("Desk").AddComponent<shopfloor::Desk>());
        while (static_cast<int>(manager->cashregisterPos.size()) < registers)
            manager->cashregisterPos.emplace_back(scene.CreateObject("Register").transform());
        StepFrames(1);
        return spawner->tt;
    }

    GameManager* manager = nullptr;
    CustomerManager* spawner = nullptr;
};

TEST_F(CustomerFlowTest, NoDeskLeavesTheSpawnersOwnInterval) {
    EXPECT_FLOAT_EQ(FixedPartWith(0, 1), 1.5f);
}

// Each desk after the first takes 0.2 off 1.5: three desks give 1.5 - 0.4 = 1.1. The second
// register takes off 1.75: 0.9 - 1.75 = -0.85. Six desks with two registers reach -1.25, and nine
// with three stay there, which shows the floor.
TEST_F(CustomerFlowTest, DesksAndRegistersShortenTheIntervalDownToItsFloor) {
    struct Case {
        int desks;
        int registers;
        float fixedPart;
    };
    // The shop grows in this order: desks first, the second register, more desks.
    for (const Case& c : {Case{1, 1, 1.5f}, Case{3, 1, 1.1f}, Case{4, 1, 0.9f}, Case{4, 2, -0.85f},
                          Case{6, 2, -1.25f}, Case{9, 3, -1.25f}}) {
        EXPECT_NEAR(FixedPartWith(c.desks, c.registers), c.fixedPart, 1e-5f)
            << c.desks << " desks, " << c.registers << " registers";
    }
}

}  // namespace
