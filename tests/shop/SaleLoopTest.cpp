#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "SceneFixture.h"
#include "economy/GameManager.h"
#include "economy/SaveManager.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "player/PickManager.h"
#include "player/PlayerController.h"
#include "player/WareHouse.h"
#include "presentation/LearnManager.h"
#include "shop/ShopScene.h"

namespace {

using namespace shopfloor;

/// The whole shop, driven by a scripted player: the joystick steers the
/// figure, the physics world reports its contacts with the shop's volumes.
class SaleLoopTest : public testing_support::SceneFixture {
protected:
    SaleLoopTest() {
        // The iphone desk was bought in an earlier game.
        prefs.SetString("currBuildValue_iphone_desk", "100");
        shop::BuildShopScene(scene);
        StepFrames(1);
        // These tests play the sales by script; real customers have their own test.
        CustomerManager::instance->canSpawnCus = false;
        player = PlayerController::instance.get();
        carrying = player->GetComponent<PickManager>();
        for (const auto& desk : CustomerManager::instance->desks) {
            if (desk->type == DeviceKind::iphone)
                iphoneDesk = desk.get();
        }
        for (engine::GameObject* object : scene.FindObjectsWithTag("WareHouse")) {
            auto* pile = object->GetComponent<WareHouse>();
            if (pile->type == DeviceKind::iphone)
                iphonePile = pile;
        }
    }

    glm::vec3 Position() const { return player->transform().position(); }

    /// Steers the figure to `target` on the floor; false if it never gets there.
    bool WalkTo(glm::vec3 target, float seconds = 10) {
        const double end = scene.time.timeExact + seconds;
        while (scene.time.timeExact < end) {
            glm::vec3 to = target - Position();
            to.y = 0;
            if (glm::length(to) < 0.25f) {
                scene.input.QueueStopMove();
                StepFrames(2);
                return true;
            }
            const glm::vec3 way = glm::normalize(to);
            // The camera looks straight along +z, so the stick's axes are the world's x and z.
            scene.input.QueueMove({way.x, way.z});
            StepFrames(1);
        }
        scene.input.QueueStopMove();
        StepFrames(1);
        return false;
    }

    std::string Where() const {
        const glm::vec3 p = Position();
        return "the figure stands at " + std::to_string(p.x) + ", " + std::to_string(p.z);
    }

    void Stand(float seconds) { StepSeconds(seconds); }

    PlayerController* player = nullptr;
    PickManager* carrying = nullptr;
    Desk* iphoneDesk = nullptr;
    WareHouse* iphonePile = nullptr;
};

TEST_F(SaleLoopTest, PickPutSellAndCollect) {
    ASSERT_TRUE(iphoneDesk && iphonePile);
    Stand(3);
    const int stocked = iphonePile->curItemCount;
    ASSERT_GE(stocked, 5);

    ASSERT_TRUE(WalkTo(iphonePile->transform().position() - glm::vec3(0, 0, 2))) << Where();
    Stand(0.35f);
    const int picked = carrying->currentCount;
    EXPECT_GE(picked, 2);
    EXPECT_TRUE(carrying->hold);
    // The tutorial moves on with the player: the first box taken up...
    const LearnManager* guide = scene.FindObjectOfType<LearnManager>();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(prefs.GetInt("lead1"), 1);
    EXPECT_TRUE(guide->t2->activeSelf());
    EXPECT_FALSE(guide->t1->activeSelf());

    // Round the desk to its front, where the stocking volume is.
    const glm::vec3 desk = iphoneDesk->transform().position();
    ASSERT_TRUE(WalkTo(desk + glm::vec3(-3.5f, 0, 3))) << Where();
    ASSERT_TRUE(WalkTo(desk + glm::vec3(-3.5f, 0, -2))) << Where();
    ASSERT_TRUE(WalkTo(desk - glm::vec3(0, 0, 2))) << Where();
    // Stand long enough to put everything on the desk's four slots.
    Stand(1.0f);
    const int onDesk = std::min(picked, 4);
    EXPECT_EQ(iphoneDesk->curCount, onDesk);
    EXPECT_EQ(carrying->currentCount, picked - onDesk);
    EXPECT_EQ(prefs.GetInt("st_itm_iphone_desk"), onDesk);
    // ...the first device on a desk...
    EXPECT_EQ(prefs.GetInt("lead2"), 1);
    EXPECT_TRUE(guide->t3->activeSelf());
    EXPECT_EQ(prefs.GetInt("bar_itm_iphone"), iphonePile->curItemCount);

    // A scripted sale: a customer reserves the first stocked slot, buys and pays.
    Putter* slot = iphoneDesk->GetAskedPutPos(false);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->index, 0);
    engine::GameObject& customer = scene.CreateObject("Customer");
    customer.transform().SetPosition(iphoneDesk->targetpos[0]->position());
    iphoneDesk->BuyOneDevice(slot->index, customer.transform());
    GameManager::instance->GiveCash(1.0f, customer.transform().position() + glm::vec3(0, 3.2f, 0));
    Stand(1.1f);
    EXPECT_EQ(iphoneDesk->curCount, onDesk - 1);
    EXPECT_EQ(prefs.GetInt("st_itm_iphone_desk"), onDesk - 1);
    EXPECT_EQ(prefs.GetInt("cashh"), 5);
    EXPECT_EQ(GameManager::instance->pile().size(), 5u);

    ASSERT_TRUE(WalkTo(GameManager::instance->mopos->position())) << Where();
    Stand(0.5f);
    EXPECT_TRUE(GameManager::instance->pile().empty());
    EXPECT_EQ(prefs.GetInt("cashh"), 0);
    EXPECT_EQ(prefs.GetString("Money"), "250");
    EXPECT_EQ(SaveManager::instance->moneyText->text, "250");
    // ...and the first money collected ends it.
    EXPECT_EQ(prefs.GetInt("lead3_2"), 1);
    EXPECT_FALSE(guide->t3->activeSelf());
    EXPECT_TRUE(guide->lead2->activeSelf());
}

TEST_F(SaleLoopTest, RestartRestoresTheShop) {
    ASSERT_TRUE(WalkTo(iphonePile->transform().position() - glm::vec3(0, 0, 2))) << Where();
    Stand(0.5f);
    ASSERT_GT(carrying->currentCount, 0);
    ASSERT_TRUE(WalkTo({-4, 0, 8})) << Where();
    Stand(1.1f);
    const int pileCount = iphonePile->curItemCount;
    GameManager::instance->GiveCash(0.2f, {0, 3, 0});
    Stand(0.3f);
    prefs.SetInt("st_itm_iphone_desk", 2);

    // The carried boxes are not saved: a restart brings back the pile, the
    // money pile, the desk's stock and the figure's place.
    engine::Scene restarted(99);
    shop::BuildShopScene(restarted);
    for (int i = 0; i < 60; ++i)
        restarted.Tick(kDt);
    EXPECT_EQ(GameManager::instance->pile().size(), 5u);
    WareHouse* pile = nullptr;
    for (engine::GameObject* object : restarted.FindObjectsWithTag("WareHouse")) {
        if (object->GetComponent<WareHouse>()->type == DeviceKind::iphone) {
            pile = object->GetComponent<WareHouse>();
        }
    }
    ASSERT_NE(pile, nullptr);
    EXPECT_GE(pile->curItemCount, pileCount);
    EXPECT_EQ(prefs.GetInt("bar_itm_iphone"), pile->curItemCount);
    Desk* desk = nullptr;
    for (const auto& registered : CustomerManager::instance->desks) {
        if (registered->type == DeviceKind::iphone)
            desk = registered.get();
    }
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->curCount, 2);
    const glm::vec3 place = PlayerController::instance->transform().position();
    EXPECT_NEAR(place.x, prefs.GetFloat("posx"), 1e-3f);
    EXPECT_NEAR(place.z, prefs.GetFloat("posz"), 1e-3f);
}

TEST_F(SaleLoopTest, CustomersBuyFromAStockedDeskAndPayAtTheRegister) {
    CustomerManager::instance->canSpawnCus = true;
    ASSERT_TRUE(WalkTo(iphonePile->transform().position() - glm::vec3(0, 0, 2))) << Where();
    Stand(0.5f);
    const glm::vec3 desk = iphoneDesk->transform().position();
    ASSERT_TRUE(WalkTo(desk + glm::vec3(-3.5f, 0, 3))) << Where();
    ASSERT_TRUE(WalkTo(desk + glm::vec3(-3.5f, 0, -2))) << Where();
    ASSERT_TRUE(WalkTo(desk - glm::vec3(0, 0, 2))) << Where();
    Stand(1.0f);
    const int stocked = iphoneDesk->curCount;
    ASSERT_GT(stocked, 0);
    ASSERT_TRUE(WalkTo({-4, 0, -6})) << Where();

    // Customers come every few seconds, buy, queue, pay and leave.
    Stand(40);
    EXPECT_LT(iphoneDesk->curCount, stocked) << "customers bought devices";
    EXPECT_GT(prefs.GetInt("cashh"), 0) << "their money lies on the pile";
    EXPECT_EQ(static_cast<int>(GameManager::instance->pile().size()), prefs.GetInt("cashh"));
    const std::string before = prefs.GetString("Money");
    ASSERT_TRUE(WalkTo(GameManager::instance->mopos->position())) << Where();
    Stand(2);
    EXPECT_GT(std::stoll(prefs.GetString("Money")), std::stoll(before));
}

TEST_F(SaleLoopTest, WallsStopTheFigure) {
    ASSERT_FALSE(WalkTo({-30, 0, -8}, 4));
    EXPECT_GT(Position().x, -15.0f);
}

TEST_F(SaleLoopTest, PlaceIsSavedEverySecondAndRestored) {
    ASSERT_TRUE(WalkTo({3, 0, -5})) << Where();
    Stand(1.2f);
    EXPECT_NEAR(prefs.GetFloat("posx"), 3, 0.3f);
    EXPECT_NEAR(prefs.GetFloat("posz"), -5, 0.3f);
}

}  // namespace
