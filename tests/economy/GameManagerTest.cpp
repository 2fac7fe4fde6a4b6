/*
 * Puts a game manager into a small test scene, gives it register points, door colliders, key
 * presses or a saved bundle count, advances the scene's clock and then reads the pile and the
 * stored "cashh". The two fixtures differ in when the manager comes to life. GameManagerTest
 * builds it before the test body with nothing saved, while SavedPileTest leaves CreateManager to
 * the test, because the saved count must be in the store before the rebuild starts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "ManagerFixture.h"
#include "engine/Collider.h"

namespace {

using shopfloor::GameManager;

class GameManagerTest : public testing_support::ManagerFixture {
protected:
    GameManagerTest() { CreateManager(); }

    // The manager's list gets a handle to the point, not a copy of its position. The returned
    // reference lets a test destroy the point later.
    engine::Transform& AddRegisterPoint(glm::vec3 position) {
        engine::Transform& point = scene.CreateObject("RegisterPoint").transform();
        point.SetPosition(position);
        gameManager->cashregisterPos.emplace_back(point);
        return point;
    }
};

TEST_F(GameManagerTest, RegistersItselfAndAsksForOneHundredTwentyFrames) {
    EXPECT_EQ(GameManager::instance.get(), gameManager);
    EXPECT_EQ(scene.time.targetFrameRate, 120);
}

TEST_F(GameManagerTest, NearestRegisterSearch) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> registers;
        glm::vec3 asking;
        glm::vec3 expected;
    };
    // The search begins with a limit of 10000 and a zero vector as its answer, so a point at
    // exactly 10000 is not taken. In "nearest wins", (3, 0, 4) is 5 away and beats 10 and 8. A tie
    // keeps the earlier entry, and the distance is measured in all three axes: 5.5 along z beats 6
    // straight up.
    const std::vector<Case> cases = {
        {"no registers", {}, {1, 0, 1}, {0, 0, 0}},
        {"all 10000 or more away", {{10000, 0, 0}, {0, 0, -10500}}, {0, 0, 0}, {0, 0, 0}},
        {"nearest wins", {{10, 0, 0}, {3, 0, 4}, {-8, 0, 0}}, {0, 0, 0}, {3, 0, 4}},
        {"a tie goes to the earlier", {{5, 0, 0}, {-5, 0, 0}}, {0, 0, 0}, {5, 0, 0}},
        {"height counts", {{0, 6, 0}, {0, 0, 5.5f}}, {0, 0, 0}, {0, 0, 5.5f}},
    };
    for (const Case& c : cases) {
        // The cases share one manager, so registers left from the case before would compete in
        // this one.
        gameManager->cashregisterPos.clear();
        for (const glm::vec3& position : c.registers)
            AddRegisterPoint(position);
        EXPECT_EQ(gameManager->GetNearCashRegPos(c.asking), c.expected) << c.what;
    }
}

TEST_F(GameManagerTest, DestroyedRegisterPointIsPassedOver) {
    engine::Transform& near = AddRegisterPoint({1, 0, 0});
    AddRegisterPoint({7, 0, 0});
    // The list keeps its entry, but the handle no longer has a target. At distance 1 the destroyed
    // point would otherwise win over the one at 7.
    scene.Destroy(near.gameObject());
    EXPECT_EQ(gameManager->GetNearCashRegPos({0, 0, 0}), glm::vec3(7, 0, 0));
}

// Counts the calls rather than just reading the state, so switching on again every frame can be
// told from switching on once.
struct CountingCollider : engine::Collider {
    int enabledCount = 0;
    void OnEnable() override { ++enabledCount; }
};

TEST_F(GameManagerTest, DoorCollidersSwitchOnOnceAfterTwoTenthsOfASecond) {
    std::vector<CountingCollider*> doors;
    for (int i = 0; i < 2; ++i) {
        auto& door = scene.CreateObject("Door").AddComponent<CountingCollider>();
        door.SetEnabled(false);
        // Calls made while the door was being set up must not count towards the single one
        // expected below.
        door.enabledCount = 0;
        gameManager->door.emplace_back(door);
        doors.push_back(&door);
    }

    StepSeconds(0.19f);
    for (CountingCollider* door : doors)
        EXPECT_FALSE(door->enabled());
    // 0.19 s is just short of the 0.2 s wait and 0.21 s is just past it.
    StepSeconds(0.02f);
    for (CountingCollider* door : doors)
        EXPECT_TRUE(door->enabled());
    StepSeconds(1.0f);
    for (CountingCollider* door : doors)
        EXPECT_EQ(door->enabledCount, 1);
}

TEST_F(GameManagerTest, EmptyDoorListIsFine) {
    StepSeconds(0.5f);
    EXPECT_TRUE(gameManager->door.empty());
}

TEST_F(GameManagerTest, WKeyDropsNothingInPlay) {
    EXPECT_FALSE(gameManager->debugKeys);
    scene.input.QueueKeyDown(engine::KeyCode::W);
    StepFrames(2);
    EXPECT_TRUE(gameManager->pile().empty());
}

TEST_F(GameManagerTest, WKeyDropsUncountedBundlesOnThePileWithTheDebugKeysOn) {
    gameManager->debugKeys = true;
    // Each press gets frames of its own, so three presses are seen separately and give three
    // bundles.
    for (int press = 0; press < 3; ++press) {
        scene.input.QueueKeyDown(engine::KeyCode::W);
        StepFrames(2);
    }
    // Another key with the debug keys on must add nothing, so the pile stays at three.
    scene.input.QueueKeyDown(engine::KeyCode::A);
    StepFrames(2);

    ASSERT_EQ(gameManager->pile().size(), 3u);
    // A dropped bundle joins the pile without raising the saved count.
    EXPECT_EQ(prefs.GetInt("cashh"), 0);
    for (const auto& bundle : gameManager->pile()) {
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->transform().parent(), cashPool);
        const glm::vec3 position = bundle->transform().position();
        EXPECT_NEAR(position.x, 4, 1e-5f);
        EXPECT_NEAR(position.z, -3, 1e-5f);
        EXPECT_EQ(bundle->transform().localScale(), glm::vec3(1));
    }
}

TEST_F(GameManagerTest, FirstStartWritesAnEmptyPile) {
    StepFrames(1);
    EXPECT_TRUE(prefs.HasKey("cashh"));
    EXPECT_EQ(prefs.GetInt("cashh"), 0);
    EXPECT_TRUE(gameManager->pile().empty());
}

class SavedPileTest : public testing_support::ManagerFixture {};

TEST_F(SavedPileTest, RestartRebuildsTheSavedBundlesOneEveryHundredthSecond) {
    prefs.SetInt("cashh", 12);
    CreateManager();
    // The first bundle comes at creation, the rest one per 0.01 s wait: at
    // 100 frames a second, one a frame.
    EXPECT_EQ(gameManager->pile().size(), 1u);
    // One bundle from creation plus five ticks gives 6, and six more ticks give the full 12.
    for (int frame = 1; frame <= 5; ++frame)
        scene.Tick(0.01f);
    EXPECT_EQ(gameManager->pile().size(), 6u);
    for (int frame = 6; frame <= 11; ++frame)
        scene.Tick(0.01f);
    EXPECT_EQ(gameManager->pile().size(), 12u);
    // At one bundle per 0.01 s, a rebuild that ran on would show about 20 extra bundles here.
    StepSeconds(0.2f);
    EXPECT_EQ(gameManager->pile().size(), 12u);
    EXPECT_EQ(prefs.GetInt("cashh"), 12);
    std::set<std::tuple<float, float, float, float>> tilts;
    for (const auto& bundle : gameManager->pile()) {
        const glm::vec3 position = bundle->transform().position();
        EXPECT_NEAR(position.x, 4, 1e-5f);
        EXPECT_NEAR(position.z, -3, 1e-5f);
        const glm::quat q = bundle->transform().rotation();
        tilts.insert({q.w, q.x, q.y, q.z});
    }
    EXPECT_GT(tilts.size(), 6u) << "each bundle gets its own random tilt";
}

TEST_F(SavedPileTest, CollectingOrPayingDuringTheRebuildLosesNoBundle) {
    // Standing on the pile at start collects while the pile is being rebuilt.
    for (const int framesBefore : {0, 3, 11, 20}) {
        SCOPED_TRACE(std::to_string(framesBefore) + " frames into the rebuild");
        // Both values are stored again in each round, since the collection before has changed
        // them.
        prefs.SetInt("cashh", 12);
        prefs.SetString("Money", "200");
        CreateManager();
        // With one bundle at creation and one a frame, 0, 3 and 11 frames give 1, 4 and 12
        // bundles; at 20 the rebuild is long over.
        for (int frame = 0; frame < framesBefore; ++frame)
            scene.Tick(0.01f);
        gameManager->GetAllCashToWallet();
        StepSeconds(1);
        const int left = static_cast<int>(gameManager->pile().size());
        // A bundle is worth 10, so a balance of 260 would mean 6 collected, and 6 must then be
        // left.
        const int collected = (std::stoi(prefs.GetString("Money")) - 200) / 10;
        EXPECT_GT(collected, 0);
        EXPECT_EQ(collected + left, 12);
        EXPECT_EQ(prefs.GetInt("cashh"), left);
        scene.Destroy(*manager);
        StepFrames(1);
    }
    // A payment thrown during the rebuild adds its own bundles, no more.
    prefs.SetInt("cashh", 12);
    CreateManager();
    // Twelve saved bundles need 11 waits, about 0.11 s, so a payment spread over 0.02 s falls
    // inside the rebuild.
    gameManager->GiveCash(0.02f, {0, 3, 0});
    StepSeconds(1);
    EXPECT_EQ(gameManager->pile().size(), 12u + 5);
    EXPECT_EQ(prefs.GetInt("cashh"), 12 + 5);
}

TEST_F(SavedPileTest, NegativeCountRebuildsNothing) {
    // The count can really drop below zero: collecting bundles that were never counted takes it
    // there.
    prefs.SetInt("cashh", -3);
    CreateManager();
    StepSeconds(0.2f);
    EXPECT_TRUE(gameManager->pile().empty());
}

}  // namespace
