#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

#include "SceneFixture.h"
#include "ShopPieces.h"
#include "analytics/AnalyticsManager.h"
#include "economy/GameManager.h"
#include "economy/SaveManager.h"
#include "engine/Text.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "player/PickManager.h"
#include "player/PlayerController.h"
#include "player/WareHouse.h"
#include "presentation/EffectManager.h"
#include "presentation/LearnManager.h"
#include "shop/feel/FloorRecolour.h"
#include "shop/rules/TutorialProgress.h"
#include "shop/scene/ShopLayout.h"
#include "shop/scene/ShopScene.h"

namespace {

using namespace shopfloor;

/// The whole shop, driven by a scripted player: the joystick steers the
/// figure, the physics world reports its contacts with the shop's volumes.
class ShopPlay : public testing_support::SceneFixture {
protected:
    // Sets player and carrying, which point into the fixture's scene, so no walking helper may be
    // called before it. Prefs that the shop should restore have to be written earlier still.
    void Open() {
        shop::BuildShopScene(scene);
        StepFrames(1);
        player = PlayerController::instance.get();
        carrying = player->GetComponent<PickManager>();
    }

    // Gives null while no desk of this kind is registered, so a test can poll it to see when a
    // purchase is complete. It asks the current CustomerManager instance, which after a restart is
    // the new shop's.
    Desk* DeskOf(DeviceKind kind) const {
        for (const auto& desk : CustomerManager::instance->desks) {
            if (desk->type == kind)
                return desk.get();
        }
        return nullptr;
    }

    // Searches the fixture's own scene, unlike DeskOf. After a restart it still finds the old
    // shop's pile, so the restart test looks through the new scene itself.
    WareHouse* PileOf(DeviceKind kind) const {
        for (engine::GameObject* object : scene.FindObjectsWithTag("WareHouse")) {
            auto* pile = object->GetComponent<WareHouse>();
            if (pile->type == kind)
                return pile;
        }
        return nullptr;
    }

    /// Walks to `target` on the other side of the desk row, through its first aisle.
    bool WalkAcross(glm::vec3 target) {
        // Three straight legs, and the first one that fails ends the walk. From (2, -8) to (3, 6)
        // in x and z, the figure goes to (-4.5, -8), then (-4.5, 6), then (3, 6).
        return WalkTo({kAisle, 0, Position().z}) && WalkTo({kAisle, 0, target.z}) && WalkTo(target);
    }

    /// Walks to `target` by the aisle and the corridor between the desk rows,
    /// clear of the zones still for sale.
    bool WalkAround(glm::vec3 target) {
        // Lines up with the target's x while still in the corridor, so the last leg runs straight
        // along z and does not cut across a neighbouring zone.
        return WalkTo({kAisle, 0, Position().z}) && WalkTo({kAisle, 0, kCorridor}) &&
               WalkTo({target.x, 0, kCorridor}) && WalkTo(target);
    }

    // The free aisle through both desk rows and the corridor between them.
    static constexpr float kAisle = -4.5f;
    static constexpr float kCorridor = -1.5f;

    /// Walks round a desk to its front, where the stocking volume is.
    bool WalkToDeskFront(const Desk& desk) {
        const glm::vec3 at = desk.transform().position();
        // The front is the side of lower z. For a desk at x 0 and z 3 the legs end at (-3.5, 6),
        // (-3.5, 1) and (0, 1), so the figure passes the desk's side at a distance instead of
        // walking into it.
        return WalkTo(at + glm::vec3(-3.5f, 0, 3)) && WalkTo(at + glm::vec3(-3.5f, 0, -2)) &&
               WalkTo(at - glm::vec3(0, 0, 2));
    }

    glm::vec3 Position() const { return player->transform().position(); }

    /// Steers the figure to `target` on the floor; false if it never gets there.
    bool WalkTo(glm::vec3 target, float seconds = 10) {
        // The limit is counted in scene time, so a slow machine does not make a walk fail. Each
        // leg of a longer route gets its own ten seconds.
        const double end = scene.time.timeExact + seconds;
        while (scene.time.timeExact < end) {
            glm::vec3 to = target - Position();
            // Height is dropped, so a target taken from an object above the floor can still be
            // reached.
            to.y = 0;
            // Within 0.25 counts as arrived. Returning here also keeps a zero vector away from
            // normalize below.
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
        // The stick is let go after a timeout too, so the figure does not walk on into the
        // caller's next step.
        scene.input.QueueStopMove();
        StepFrames(1);
        return false;
    }

    /// From the start to the iphone pile up the aisle, past the zones for sale.
    bool WalkToPile() {
        // The last leg ends 2 short of the pile in z, where the tests then wait for boxes to be
        // taken up.
        return WalkTo({kAisle, 0, -8}) && WalkTo({kAisle, 0, 8}) &&
               WalkTo(PileOf(DeviceKind::iphone)->transform().position() - glm::vec3(0, 0, 2));
    }

    /// From the desk rows to the money pile, clear of the zones still for sale.
    bool WalkToMoneyPile() {
        // Crosses by the corridor to the mirrored aisle at x 4.5, follows it to z -8 and only then
        // turns to the pile. Going straight there could lead over a zone, which would take money
        // from the player.
        for (glm::vec3 waypoint :
             {glm::vec3(kAisle, 0, kCorridor), glm::vec3(-kAisle, 0, kCorridor),
              glm::vec3(-kAisle, 0, -8), GameManager::instance->mopos->position()}) {
            if (!WalkTo(waypoint))
                return false;
        }
        return true;
    }

    // Added to failed walks, so the message shows where the figure got stuck.
    std::string Where() const {
        const glm::vec3 p = Position();
        return "the figure stands at " + std::to_string(p.x) + ", " + std::to_string(p.z);
    }

    void Stand(float seconds) { StepSeconds(seconds); }

    PlayerController* player = nullptr;
    PickManager* carrying = nullptr;
};

TEST_F(ShopPlay, AFirstStartWritesAsManyKeysAsTheStoreCountsOn) {
    Open();
    EXPECT_EQ(prefs.Entries().size(), shop::FirstStartKeyCount(shop::ShippedLayout()));
}

class SaleLoopTest : public ShopPlay {
protected:
    SaleLoopTest() {
        // The iphone desk was bought in an earlier game.
        prefs.SetString("currBuildValue_iphone_desk", "100");
        // The saved 100 has to be in the prefs by now. It is the full price of the first zone, so
        // the shop comes up with the desk already built.
        Open();
        // These tests play the sales by script; real customers have their own test.
        CustomerManager::instance->canSpawnCus = false;
        iphoneDesk = DeskOf(DeviceKind::iphone);
        iphonePile = PileOf(DeviceKind::iphone);
    }

    Desk* iphoneDesk = nullptr;
    WareHouse* iphonePile = nullptr;
};

TEST_F(SaleLoopTest, PickPutSellAndCollect) {
    ASSERT_TRUE(iphoneDesk && iphonePile);
    Stand(3);
    const int stocked = iphonePile->curItemCount;
    ASSERT_GE(stocked, 5);

    ASSERT_TRUE(WalkToPile()) << Where();
    Stand(0.35f);
    // How many boxes are taken in this short wait depends on timing, so the steps below reckon
    // from picked instead of a fixed number.
    const int picked = carrying->currentCount;
    EXPECT_GE(picked, 2);
    EXPECT_TRUE(carrying->hold);
    // The tutorial moves on with the player: the first box taken up...
    const LearnManager* guide = scene.FindObjectOfType<LearnManager>();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(prefs.GetInt("lead1"), 1);
    EXPECT_TRUE(guide->t2->activeSelf());
    EXPECT_FALSE(guide->t1->activeSelf());

    ASSERT_TRUE(WalkToDeskFront(*iphoneDesk)) << Where();
    // Stand long enough to put everything on the desk's four slots.
    Stand(1.0f);
    // The desk takes no more than its four slots: of 6 picked boxes 2 stay in hand, of 3 none do.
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
    // The first argument of GiveCash is not the number of bundles: 1.0 here and 0.2 in the restart
    // test both leave five on the pile.
    EXPECT_EQ(prefs.GetInt("cashh"), 5);
    EXPECT_EQ(GameManager::instance->pile().size(), 5u);

    ASSERT_TRUE(WalkToMoneyPile()) << Where();
    Stand(0.5f);
    EXPECT_TRUE(GameManager::instance->pile().empty());
    EXPECT_EQ(prefs.GetInt("cashh"), 0);
    // Five bundles at 10 each raise the opening 200 to 250. Money is saved as text, hence the
    // string.
    EXPECT_EQ(prefs.GetString("Money"), "250");
    EXPECT_EQ(SaveManager::instance->moneyText->text, "250");
    // ...and the first money collected sends the player on to the next zone.
    const auto* progress = guide->GetComponent<shop::TutorialProgress>();
    EXPECT_EQ(progress->goal(), shop::TutorialGoal::BuyNextZone);
    EXPECT_EQ(prefs.GetInt("lead3_2"), 0);
    EXPECT_TRUE(guide->t3->activeSelf());
}

TEST_F(SaleLoopTest, RestartRestoresTheShop) {
    ASSERT_TRUE(WalkToPile()) << Where();
    Stand(0.5f);
    ASSERT_GT(carrying->currentCount, 0);
    ASSERT_TRUE(WalkTo({-4, 0, 8})) << Where();
    // Longer than the second between two saves of the figure's place, so posx and posz hold this
    // spot when the shop restarts.
    Stand(1.1f);
    const int pileCount = iphonePile->curItemCount;
    GameManager::instance->GiveCash(0.2f, {0, 3, 0});
    Stand(0.3f);
    // No box was put on the desk in this test, so its stock is written straight into the prefs.
    // The restarted desk has to read it back as a curCount of 2.
    prefs.SetInt("st_itm_iphone_desk", 2);

    // The carried boxes are not saved: a restart brings back the pile, the
    // money pile, the desk's stock and the figure's place.
    engine::Scene restarted(99);
    // From here on the static instances are read as the restarted shop's, while player, carrying
    // and iphonePile still point into the first scene.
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
    // The restored pile may have grown during the 60 ticks, so it is compared with "at least". The
    // next check ties the saved number to the live one.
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
    ASSERT_TRUE(WalkToPile()) << Where();
    Stand(0.5f);
    ASSERT_TRUE(WalkToDeskFront(*iphoneDesk)) << Where();
    Stand(1.0f);
    const int stocked = iphoneDesk->curCount;
    ASSERT_GT(stocked, 0);
    // Waits away from the pile, the desk and the money, so that the figure neither restocks the
    // desk nor collects the cash while customers shop.
    ASSERT_TRUE(WalkTo({-4, 0, -6})) << Where();

    // Customers come every few seconds, buy, queue, pay and leave.
    Stand(40);
    EXPECT_LT(iphoneDesk->curCount, stocked) << "customers bought devices";
    EXPECT_GT(prefs.GetInt("cashh"), 0) << "their money lies on the pile";
    EXPECT_EQ(static_cast<int>(GameManager::instance->pile().size()), prefs.GetInt("cashh"));
    const std::string before = prefs.GetString("Money");
    ASSERT_TRUE(WalkToMoneyPile()) << Where();
    Stand(2);
    // Compared as numbers, because as text "1000" would sort before "200".
    EXPECT_GT(std::stoll(prefs.GetString("Money")), std::stoll(before));
}

TEST_F(SaleLoopTest, RestartStandingOnTheMoneyPileCollectsEverySavedBundle) {
    const glm::vec3 pile = GameManager::instance->mopos->position();
    // The saved bundles and a place right on the pile go in together, so the restarted figure is
    // already collecting while the bundles are still being laid out.
    prefs.SetInt("cashh", 12);
    prefs.SetFloat("posx", pile.x);
    prefs.SetFloat("posz", pile.z);
    const long long before = std::stoll(prefs.GetString("Money"));

    engine::Scene restarted(99);
    shop::BuildShopScene(restarted);
    for (int i = 0; i < 240; ++i)
        restarted.Tick(kDt);
    const auto left = static_cast<long long>(GameManager::instance->pile().size());
    EXPECT_LT(left, 12) << "the figure collected while the pile was rebuilt";
    // Holds however many bundles were collected in time, as each is worth 10. With 200 before and
    // 3 left, Money has to be 290, since 290 + 30 equals 200 + 120.
    EXPECT_EQ(std::stoll(prefs.GetString("Money")) + 10 * left, before + 10 * 12);
    EXPECT_EQ(prefs.GetInt("cashh"), left);
}

TEST_F(SaleLoopTest, WallsStopTheFigure) {
    // The walk is meant to fail: the target lies beyond the wall, so WalkTo uses up its four
    // seconds and returns false.
    ASSERT_FALSE(WalkTo({-30, 0, -8}, 4));
    EXPECT_GT(Position().x, -15.0f);
}

TEST_F(SaleLoopTest, PlaceIsSavedEverySecondAndRestored) {
    ASSERT_TRUE(WalkTo({3, 0, -5})) << Where();
    Stand(1.2f);
    // The tolerance has to be wider than the 0.25 at which WalkTo already counts as arrived.
    EXPECT_NEAR(prefs.GetFloat("posx"), 3, 0.3f);
    EXPECT_NEAR(prefs.GetFloat("posz"), -5, 0.3f);
}

/// A new game, played through the tutorial's goals one after another.
class NewShopTest : public ShopPlay {
protected:
    NewShopTest() {
        Open();
        guide = scene.FindObjectOfType<LearnManager>();
        progress = guide->GetComponent<shop::TutorialProgress>();
    }

    /// The goal, with the arrow that is showing floating right over its point.
    shop::TutorialGoal Goal() {
        const std::optional<glm::vec3> point = progress->GoalPoint();
        const engine::GameObject* arrow =
            guide->a1->activeSelf() ? guide->a1.get() : guide->a2.get();
        if (point && arrow->activeSelf()) {
            const glm::vec3 over = arrow->transform().position() - *point;
            EXPECT_NEAR(over.x, 0, 1e-3f);
            EXPECT_NEAR(over.z, 0, 1e-3f);
            EXPECT_NEAR(over.y, progress->ArrowHeight(), 0.5f);
        }
        return progress->goal();
    }

    std::string Tip(const engine::Ref<engine::GameObject>& tip) const {
        // A hidden tip gives an empty string, so one comparison checks both that the tip shows and
        // what it says.
        return tip->activeSelf() ? tip->GetComponentInChildren<engine::Text>()->text : "";
    }

    /// Stands on the zone that sells `kind`'s desk until the desk stands there.
    bool BuyDesk(DeviceKind kind) {
        // Goes where the tutorial points and does not look a zone up by kind. The current goal
        // must therefore be the purchase of this very desk, and it must have a point.
        if (!WalkAround(*progress->GoalPoint()))
            return false;
        // Looks once a second for at most twenty seconds, since the zone takes its price while the
        // figure stands on it.
        for (int second = 0; second < 20 && !DeskOf(kind); ++second)
            Stand(1);
        return DeskOf(kind) != nullptr;
    }

    LearnManager* guide = nullptr;
    shop::TutorialProgress* progress = nullptr;
};

TEST_F(NewShopTest, TheGameItselfSendsNoAnalyticsEventsOnlyTheKitsStartUpDoes) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "shopfloor-shop-events" / "analytics.jsonl";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::remove(file);
    AnalyticsManager::Reset();
    AnalyticsManager::UseEventsFile(file);

    // A desk bought, a tutorial step done, a staff member hired, a restart.
    ASSERT_TRUE(BuyDesk(DeviceKind::iphone)) << Where();
    ASSERT_TRUE(WalkAcross(*progress->GoalPoint())) << Where();
    Stand(0.5f);
    ASSERT_EQ(prefs.GetInt("lead1"), 1);
    SaveManager::instance->UpdateMoney(1000);
    SaveManager::instance->HR_点击雇佣();
    ASSERT_EQ(prefs.GetInt("helpernum"), 1);
    StepFrames(1);
    EXPECT_TRUE(AnalyticsManager::events().empty());
    engine::Scene restarted(99);
    shop::BuildShopScene(restarted);
    for (int i = 0; i < 60; ++i)
        restarted.Tick(kDt);
    AnalyticsManager::Reset();

    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    std::filesystem::remove_all(file.parent_path());
    ASSERT_EQ(lines.size(), 1u) << "the restart's game start alone";
    EXPECT_EQ(lines[0]["event"], "game_started");
}

TEST_F(NewShopTest, TipsAndArrowFollowWhatThePlayerCanDoNext) {
    EXPECT_EQ(Goal(), shop::TutorialGoal::BuyFirstDesk);
    EXPECT_EQ(Tip(guide->t1), "Stand on the $100 zone to buy your first desk");
    EXPECT_TRUE(guide->a1->activeSelf());
    const glm::vec3 firstZone = *progress->GoalPoint();
    EXPECT_NEAR(firstZone.x, shop::ShippedLayout().desks[0].zone.position.x, 1e-3f);

    ASSERT_TRUE(BuyDesk(DeviceKind::iphone)) << Where();
    CustomerManager::instance->canSpawnCus = false;
    EXPECT_EQ(Goal(), shop::TutorialGoal::TakeBoxes);
    EXPECT_EQ(Tip(guide->t1), "Pick up boxes at the stock pile");
    EXPECT_NEAR(progress->GoalPoint()->z, shop::ShippedLayout().piles[0].position.z - 2, 1e-3f);
    EXPECT_EQ(prefs.GetInt("lead1"), 0);

    ASSERT_TRUE(WalkAcross(*progress->GoalPoint())) << Where();
    Stand(0.5f);
    EXPECT_EQ(prefs.GetInt("lead1"), 1);
    EXPECT_EQ(Goal(), shop::TutorialGoal::StockDesk);
    EXPECT_FALSE(guide->a1->activeSelf());
    EXPECT_TRUE(guide->a2->activeSelf());
    EXPECT_EQ(Tip(guide->t2), "Bring the boxes to your desk");
    EXPECT_TRUE(guide->lead1->activeSelf());

    Desk& desk = *DeskOf(DeviceKind::iphone);
    ASSERT_TRUE(WalkToDeskFront(desk)) << Where();
    Stand(1);
    EXPECT_EQ(prefs.GetInt("lead2"), 1);
    // No money lies on the pile yet: the guide waits with the player for the customers.
    for (int second = 0; second < 3; ++second) {
        EXPECT_EQ(Goal(), shop::TutorialGoal::AwaitPayment);
        EXPECT_EQ(Tip(guide->t3), "Customers buy from your desk and pay at the register");
        Stand(1);
    }
    testing_support::ExpectNear(*progress->GoalPoint(),
                                GameManager::instance->cashregisterPos[0]->position(),
                                "the arrow over the register");

    GameManager::instance->GiveCash(0.2f, {0, 3, 0});
    Stand(0.5f);
    EXPECT_EQ(Goal(), shop::TutorialGoal::CollectMoney);
    EXPECT_EQ(Tip(guide->t3), "Customers paid: walk onto the money to collect it");
    ASSERT_TRUE(WalkAround(*progress->GoalPoint())) << Where();
    Stand(0.5f);
    EXPECT_EQ(Goal(), shop::TutorialGoal::BuyNextZone);
    EXPECT_EQ(Tip(guide->t3), "Buy the next desk: stand on the $400 zone");
    EXPECT_NEAR(progress->GoalPoint()->x, shop::ShippedLayout().desks[1].zone.position.x, 1e-3f);

    SaveManager::instance->UpdateMoney(2000);
    ASSERT_TRUE(BuyDesk(DeviceKind::ipad)) << Where();
    Stand(0.1f);
    EXPECT_EQ(Goal(), shop::TutorialGoal::HireStaff);
    EXPECT_EQ(Tip(guide->t3), "Hire staff on the blue mat to run the shop");
    // While the wallet is short of the hire's $800, the tip says what is missing.
    SaveManager::instance->UpdateMoney(300 - SaveManager::instance->MyMoney());
    Stand(0.1f);
    EXPECT_EQ(Tip(guide->t3), "Earn $500 more, then hire staff on the blue mat");
    SaveManager::instance->UpdateMoney(450);
    Stand(0.1f);
    EXPECT_EQ(Tip(guide->t3), "Earn $50 more, then hire staff on the blue mat");
    SaveManager::instance->UpdateMoney(50);
    Stand(0.1f);
    EXPECT_EQ(Tip(guide->t3), "Hire staff on the blue mat to run the shop");

    SaveManager::instance->HR_点击雇佣();
    Stand(0.1f);
    EXPECT_EQ(Goal(), shop::TutorialGoal::Done);
    EXPECT_EQ(prefs.GetInt("lead3_1"), 1);
    EXPECT_EQ(prefs.GetInt("lead3_2"), 1);
    for (const auto* gone : {&guide->t1, &guide->t2, &guide->t3, &guide->a1, &guide->a2})
        EXPECT_FALSE((*gone)->activeSelf());
    EXPECT_TRUE(guide->lead2->activeSelf());
    // The badges say their piece and leave the screen.
    Stand(5);
    EXPECT_EQ(guide->lead2->GetComponentInChildren<engine::Text>()->color.a, 0);
    EXPECT_EQ(guide->lead1->GetComponentInChildren<engine::Text>()->color.a, 0);
}

// The largest difference over the four channels, so one bound covers them all: (0.2, 0.5, 0.1, 1)
// against (0.2, 0.3, 0.2, 1) gives 0.2.
float ColourDistance(const engine::Color& a, const engine::Color& b) {
    return std::max(
        {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

TEST_F(NewShopTest, EachDeskBuiltBlendsTheShopToTheNextFloorColourAndARestartKeepsIt) {
    ASSERT_TRUE(EffectManager::instance);
    const EffectManager& effect = *EffectManager::instance;
    // A reference, so it follows the mesh's live colour through the whole test. The next line
    // takes a copy, which keeps the starting colour to compare with.
    const engine::Color& floor = effect.floorMesh->color;
    const engine::Color sceneFloor = floor;
    const EffectManager::Palette palette = shop::FloorPalette();
    // With a single colour, front and back would be the same entry and the two desks' blends could
    // not be told apart.
    ASSERT_GE(palette.size(), 2u);
    Stand(1);
    EXPECT_EQ(ColourDistance(floor, sceneFloor), 0) << "no desk, no change";

    // The first desk brings the palette's last colour, blended in over a few frames.
    ASSERT_TRUE(WalkAround(*progress->GoalPoint())) << Where();
    // Looks after every frame, so the blend is caught soon after the desk appears. BuyDesk looks
    // once a second and could find it almost finished.
    for (int frame = 0; frame < 20 * 120 && !DeskOf(DeviceKind::iphone); ++frame)
        StepFrames(1);
    ASSERT_NE(DeskOf(DeviceKind::iphone), nullptr) << Where();
    CustomerManager::instance->canSpawnCus = false;
    StepFrames(2);
    EXPECT_GT(ColourDistance(floor, sceneFloor), 0.001f) << "the blend has begun";
    EXPECT_GT(ColourDistance(floor, palette.back()), 0.001f) << "but not jumped to its end";
    Stand(1.5f);
    EXPECT_LT(ColourDistance(floor, palette.back()), 1e-4f);
    EXPECT_LT(ColourDistance(effect.crricle->color, palette.back()), 1e-3f);
    const engine::Color sky = effect.cam->backgroundColor;
    // The sky takes the palette colour at 0.4 of its strength but stays opaque: a green of 0.5
    // gives 0.2.
    EXPECT_NEAR(sky.g, 0.4f * palette.back().g, 1e-3f);
    EXPECT_EQ(sky.a, 1);

    // The next desk brings the palette's first colour.
    SaveManager::instance->UpdateMoney(2000);
    // The spot comes from the layout and not from GoalPoint, because no boxes have been taken yet
    // and the tutorial still points at the stock pile.
    const glm::vec3 stand = shop::ShippedLayout().desks[1].zone.position + glm::vec3(0, 0, -2.5f);
    ASSERT_TRUE(WalkAround(stand)) << Where();
    for (int second = 0; second < 20 && !DeskOf(DeviceKind::ipad); ++second)
        Stand(1);
    ASSERT_NE(DeskOf(DeviceKind::ipad), nullptr) << Where();
    Stand(1.5f);
    EXPECT_LT(ColourDistance(floor, palette.front()), 1e-4f);

    // A restart builds both desks again and blends back to the same colour.
    engine::Scene restarted(99);
    shop::BuildShopScene(restarted);
    for (int i = 0; i < 180; ++i)
        restarted.Tick(kDt);
    // Makes sure that the last check reads the restarted shop's manager, since the old one already
    // shows the expected colour.
    ASSERT_NE(EffectManager::instance.get(), &effect);
    EXPECT_LT(ColourDistance(EffectManager::instance->floorMesh->color, palette.front()), 1e-4f);
}

}  // namespace
