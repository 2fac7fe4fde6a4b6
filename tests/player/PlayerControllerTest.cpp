/*
 * Drives a player figure through real scene frames and checks where it ends up, which way it
 * faces, which animator flags it sets and what it saves. Each test calls Create once or more to
 * build floor, camera and figure, then steers through Move, StopMove or queued input and steps
 * time before reading results. The saved place lives in prefs, so a test that wants a restore has
 * to write posx, posz and roty before Create. Distances follow from a speed of 5 units per second.
 */
#include "player/PlayerController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SceneFixture.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/Rigidbody.h"
#include "player/CamFellow.h"
#include "player/CameraFollow.h"
#include "player/PickManager.h"

namespace {

using shopfloor::PickManager;
using shopfloor::PlayerController;

/// A figure on a floor with a camera looking along `cameraEuler`.
class PlayerControllerTest : public testing_support::SceneFixture {
protected:
    // Builds the whole scene in one Build call. The controller has started by the time this
    // returns: the first test reads the saved place without stepping a frame. The floor box is 1
    // high and centred at y -0.5, so its top is y 0, the height a restored figure must stand at.
    void Create(glm::vec3 start = {2, 0.5f, -1}, glm::vec3 cameraEuler = {50, 0, 0},
                bool cameraFacing = true) {
        scene.Build([&] {
            engine::GameObject& floor = scene.CreateObject("Floor");
            floor.transform().SetPosition({0, -0.5f, 0});
            floor.AddComponent<physics::BoxCollider>(
                physics::BoxColliderSettings{{0, 0, 0}, {100, 1, 100}, false});
            engine::GameObject& camera = scene.CreateObject("Camera");
            camera.tag = "MainCamera";
            camera.transform().SetEulerAngles(cameraEuler);
            camera.AddComponent<engine::Camera>();

            figure = &scene.CreateObject("Player");
            figure->transform().SetPosition(start);
            figure->transform().SetEulerAngles({0, 30, 0});
            body = &figure->AddComponent<physics::Rigidbody>();
            figure->AddComponent<physics::CapsuleCollider>(
                physics::CapsuleColliderSettings{{0, 0.9f, 0}, 0.45f, 1.8f, false});
            anim = &figure->AddComponent<engine::Animator>();
            carrying = &figure->AddComponent<PickManager>();
            player = &figure->AddComponent<PlayerController>();
            // Set inside the Build callback, so the values are in place before the controller
            // starts.
            player->cameraFacing = cameraFacing;
            player->speed = 5;
            hint = &scene.CreateObject("HandTip");
            player->handtip = hint;
        });
    }

    glm::vec3 Position() const { return figure->transform().position(); }
    float Heading() const { return figure->transform().eulerAngles().y; }

    // Null until Create runs, and overwritten by each further Create. They point into the scene
    // without owning anything, so they must not be used once the figure is destroyed.
    engine::GameObject* figure = nullptr;
    engine::GameObject* hint = nullptr;
    physics::Rigidbody* body = nullptr;
    engine::Animator* anim = nullptr;
    PickManager* carrying = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(PlayerControllerTest, FirstStartKeepsTheScenePlaceAndSavesIt) {
    Create();
    EXPECT_EQ(PlayerController::instance.get(), player);
    EXPECT_FLOAT_EQ(prefs.GetFloat("posx"), 2);
    EXPECT_FLOAT_EQ(prefs.GetFloat("posz"), -1);
    EXPECT_NEAR(prefs.GetFloat("roty"), 30, 1e-3f);
    EXPECT_EQ(figure->transform().position(), glm::vec3(2, 0.5f, -1));
}

TEST_F(PlayerControllerTest, RestoreStandsOnTheGroundFacingTheSavedWay) {
    prefs.SetFloat("posx", -4);
    prefs.SetFloat("posz", 6);
    prefs.SetFloat("roty", 270);
    // The start height of 3 differs from the floor on purpose: the expected y of 0 can only come
    // from finding the ground, since prefs hold no height.
    Create({1, 3, 1});
    EXPECT_EQ(Position(), glm::vec3(-4, 0, 6));
    EXPECT_NEAR(Heading(), 270, 1e-3f);
    EXPECT_NEAR(figure->transform().eulerAngles().x, 0, 1e-3f);
}

TEST_F(PlayerControllerTest, ASavedPlaceOffTheFloorOrNotANumberGivesTheScenePlace) {
    const float kInf = std::numeric_limits<float>::infinity();
    // The scene places the figure at (2, -1); each refused value gives way to
    // the scene's, each sound one is kept.
    const struct {
        // Saved coordinates, then the expected x and z. The two are judged separately: {1, 1001}
        // keeps x 1 and takes z -1 from the scene.
        float x, z;
        glm::vec2 start;
    } cases[] = {
        {kInf, 0, {2, 0}},  {0, -kInf, {0, -1}}, {std::nanf(""), 1, {2, 1}},
        {1e30f, 1, {2, 1}}, {1, 1001, {1, -1}},
    };
    for (const auto& c : cases) {
        prefs.SetFloat("posx", c.x);
        prefs.SetFloat("posz", c.z);
        // A new capture for each round, so the count of one line covers this case alone.
        engine::LogCapture log;
        Create({2, 0, -1});
        EXPECT_EQ(Position(), glm::vec3(c.start.x, 0, c.start.y)) << c.x << ", " << c.z;
        EXPECT_EQ(log.lines().size(), 1u) << c.x << ", " << c.z;
        // Prefs outlive the figure, but two players must not share the scene. The frame after
        // Destroy lets the old one go before the next round builds another.
        scene.Destroy(*figure);
        StepFrames(1);
    }
}

TEST_F(PlayerControllerTest, CameraRelativeWalkRunsAtFullSpeedAlongTheFlatRightAxis) {
    // A camera turned 90 degrees to the right: its right axis is world -z.
    Create({0, 0, 0}, {50, 90, 0});
    StepFrames(1);
    player->Move({0.3f, 0});
    StepSeconds(1);
    EXPECT_NEAR(Position().x, 0, 0.05f);
    EXPECT_NEAR(Position().z, -5, 0.15f) << "full speed for any deflection";
    EXPECT_NEAR(Heading(), 180, 0.5f) << "faces the way it walks";
    EXPECT_TRUE(anim->GetBool("Walk"));
    EXPECT_TRUE(carrying->moveing);
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(PlayerControllerTest, WorldRelativeWalkScalesWithTheDeflection) {
    Create({0, 0, 0}, {50, 0, 0}, false);
    // Without camera facing the deflection scales the speed: 0.5 * 5 = 2.5 units in the second
    // below.
    player->Move({0.5f, 0});
    StepSeconds(1);
    EXPECT_NEAR(Position().x, 2.5f, 0.1f) << "half a deflection walks at half speed";
    EXPECT_NEAR(Heading(), 90, 0.5f);
}

TEST_F(PlayerControllerTest, TinyDeflectionCreepsButCountsAsStanding) {
    Create({0, 0, 0}, {50, 0, 0}, false);
    StepFrames(1);
    // At speed 5 this gives 0.025 units in one second: enough to pass the 0.01 check, yet too
    // small a deflection to count as walking. The flags, the body velocity and the hint must
    // therefore all read as standing.
    player->Move({0.005f, 0});
    StepSeconds(1);
    EXPECT_GT(Position().x, 0.01f);
    EXPECT_NEAR(Heading(), 90, 0.5f) << "it still turns towards +x";
    EXPECT_FALSE(anim->GetBool("Walk"));
    EXPECT_FALSE(anim->GetBool("HoldWalk"));
    EXPECT_FALSE(carrying->moveing);
    EXPECT_LT(glm::length(body->velocity), 1e-3f);
    EXPECT_TRUE(hint->activeSelf());
}

TEST_F(PlayerControllerTest, CameraLookingStraightDownIgnoresTheForwardStick) {
    Create({0, 0, 0}, {90, 0, 0});
    StepFrames(1);
    // The forward amount is the first argument here but the second component in Move. Seen from
    // straight above, the camera's forward axis has no usable flat part, and the result must be
    // exactly zero rather than a tiny vector stretched to full length.
    EXPECT_EQ(player->GetDesiredMovement(1, 0), glm::vec3(0));
    player->Move({0, 1});
    StepSeconds(0.5f);
    EXPECT_NEAR(Position().z, 0, 0.01f);
}

TEST_F(PlayerControllerTest, CarryingSwitchesTheWalkFlagsItFollows) {
    Create({0, 0, 0});
    carrying->hold = true;
    player->Move({0, 1});
    StepFrames(4);
    EXPECT_TRUE(anim->GetBool("Hold"));
    EXPECT_TRUE(anim->GetBool("HoldWalk"));
    // Stopping clears only the walking half of the state: Hold stays on because the figure still
    // carries something.
    player->StopMove();
    StepFrames(4);
    EXPECT_TRUE(anim->GetBool("Hold"));
    EXPECT_FALSE(anim->GetBool("HoldWalk"));
    EXPECT_EQ(player->_horizontalMovement, 0);
    EXPECT_EQ(player->_verticalMovement, 0);
}

TEST_F(PlayerControllerTest, JoystickEventsReachTheFigure) {
    Create({0, 0, 0});
    // Queued events are delivered during the next frame, so each one needs a step before its
    // effect can be read.
    scene.input.QueueMove({0.2f, -0.7f});
    StepFrames(1);
    EXPECT_FLOAT_EQ(player->_horizontalMovement, 0.2f);
    EXPECT_FLOAT_EQ(player->_verticalMovement, -0.7f);
    scene.input.QueueStopMove();
    StepFrames(1);
    EXPECT_EQ(player->_verticalMovement, 0);
}

TEST_F(PlayerControllerTest, PlaceIsSavedEverySecondOnly) {
    Create({0, 0, 0}, {50, 0, 0}, false);
    player->Move({1, 0});
    StepSeconds(0.9f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("posx"), 0) << "not saved before the first second";
    // At 1.05 s the figure is near x 5.25, outside the 0.15 tolerance around 5. The check thus
    // tells the save at the first second from one made on a later frame.
    StepSeconds(0.15f);
    EXPECT_NEAR(prefs.GetFloat("posx"), 5, 0.15f) << "where it stood at the first second";
    EXPECT_NEAR(prefs.GetFloat("roty"), 90, 0.5f);
}

TEST_F(PlayerControllerTest, CollidersSwitchOnAfterTwoTenthsOfASecond) {
    Create();
    auto& zone = scene.CreateObject("Zone").AddComponent<physics::BoxCollider>();
    zone.SetEnabled(false);
    // Added after the controller has started, so the list has to be read when the delay ends. The
    // steps land on both sides of 0.2 s: 0.18, then 0.22.
    player->colls.emplace_back(zone);
    StepSeconds(0.18f);
    EXPECT_FALSE(zone.enabled());
    StepSeconds(0.04f);
    EXPECT_TRUE(zone.enabled());
}

TEST_F(PlayerControllerTest, FollowersTrailTheFigure) {
    Create({0, 0, 0}, {50, 0, 0}, false);
    auto& smooth = scene.CreateObject("SmoothCamera").AddComponent<shopfloor::CameraFollow>();
    // Relative to the figure at the origin this is an offset of (1, -7) on the floor plane, which
    // must still hold after the walk.
    smooth.transform().SetPosition({1, 9, -7});
    smooth.target = figure->transform();
    auto& hard = scene.CreateObject("HardFollower").AddComponent<shopfloor::CamFellow>();
    hard.transform().SetPosition({0, 4, 0});
    hard.fellowed = figure;
    player->Move({1, 0});
    StepSeconds(2);
    player->StopMove();
    // Standing still for a second gives the smoothed camera time to close its lag; the hard
    // follower needs no such time.
    StepSeconds(1);
    const glm::vec3 at = Position();
    EXPECT_NEAR(smooth.transform().position().x, at.x + 1, 0.01f);
    EXPECT_NEAR(smooth.transform().position().z, at.z - 7, 0.01f);
    EXPECT_FLOAT_EQ(smooth.transform().position().y, 9) << "its height never changes";
    EXPECT_NEAR(hard.transform().position().x, at.x, 1e-4f);
    EXPECT_FLOAT_EQ(hard.transform().position().y, 4);
    hard.跟随高度 = true;
    StepFrames(3);
    EXPECT_NEAR(hard.transform().position().y, at.y, 1e-4f);
}

}  // namespace
