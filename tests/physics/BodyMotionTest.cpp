/*
 * Drives capsule bodies with MovePosition, velocity and gravity, and checks where walls, floors
 * and triggers let them end up. A test builds its boxes and one or two figures, often adds a
 * Walker that asks for a new position in every fixed step, then runs an exact number of physics
 * steps. The expected distances take a step as 0.02 seconds, so 50 steps at speed 10 cover 10
 * units. Walker also records how deep the figure got into a wall on the way, which the end
 * position alone would not show.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "PhysicsFixture.h"
#include "engine/Scene.h"

namespace {

using physics::Rigidbody;
using physics_testing::PhysicsFixture;

constexpr float kRadius = 0.5f;
// The gap a blocked body keeps, and then some for the sweep's precision.
constexpr float kTolerance = 0.01f;

/// Walks its body every physics step at `velocity` with MovePosition, as the
/// player's figure does, and keeps the worst overlap with a wall seen.
class Walker : public engine::Component {
public:
    // The depth is taken before the move is asked for, so it measures what the step before left
    // behind. The result of the very last step is not in `deepest`; tests check the end position
    // for that.
    void FixedUpdate() override {
        const glm::vec3 position = transform().position();
        if (wall)
            deepest = std::max(deepest, Depth(position));
        GetComponent<Rigidbody>()->MovePosition(position + velocity * scene().time.deltaTime);
    }

    /// How far the figure at `position` reaches into `wall` (negative: apart).
    float Depth(const glm::vec3& position) const {
        const engine::Transform& w = wall->transform();
        const float halfThickness = wall->GetComponent<physics::BoxCollider>()->size.x / 2;
        // The distance from the wall's centre against its right axis, less half the thickness, is
        // the gap from the capsule's axis to the face. With a wall 1 thick at x = 3.5, a figure at
        // 2.6 gives 0.9 - 0.5 = 0.4, so a depth of 0.1. Beyond the wall the value keeps growing,
        // so passing through shows up too. The size is read without the object's scale.
        return kRadius - (-glm::dot(position - w.position(), w.right()) - halfThickness);
    }

    glm::vec3 velocity{0};
    engine::GameObject* wall = nullptr;
    // Starts far below any real depth, so the first reading replaces it.
    float deepest = -1e9f;
};

class BodyMotionTest : public PhysicsFixture {
protected:
    /// The player's figure: a capsule standing on its object's position.
    engine::GameObject& Figure(const glm::vec3& position, physics::RigidbodySettings settings) {
        engine::GameObject& figure = Object("Figure", position);
        figure.AddComponent<physics::CapsuleCollider>(
            physics::CapsuleColliderSettings{.center = {0, 1, 0}, .radius = kRadius, .height = 2});
        // A second call overwrites this, so a test with two figures must keep the first body
        // itself.
        body = &figure.AddComponent<Rigidbody>(settings);
        return figure;
    }

    /// A wall whose face toward the origin is at x = 3, `thickness` deep.
    engine::GameObject& Wall(float thickness) {
        // Half the thickness is added to the centre, which keeps the near face at x = 3 whatever
        // the thickness.
        return Box("Wall", {3 + thickness / 2, 1, 0}, {thickness, 4, 40});
    }

    Rigidbody* body = nullptr;
};

struct WallCase {
    float speed;
    float thickness;
};

class BodyAgainstWallTest : public BodyMotionTest,
                            public ::testing::WithParamInterface<WallCase> {};

TEST_P(BodyAgainstWallTest, StopsAtTheWallWithoutPassingThrough) {
    const WallCase c = GetParam();
    engine::GameObject& wall = Wall(c.thickness);
    engine::GameObject& figure = Figure({0, 0, 0}, {.useGravity = false});
    Walker& walker = figure.AddComponent<Walker>();
    walker.velocity = {c.speed, 0, 0};
    walker.wall = &wall;

    // Enough steps to cover 4 units, though the wall stops the figure after 2.5. At speed 10 that
    // is 20 steps and 5 to spare.
    StepPhysics(static_cast<int>(std::ceil(4 / (c.speed * 0.02f))) + 5);

    EXPECT_LE(walker.deepest, kTolerance);
    EXPECT_NEAR(figure.transform().position().x, 3 - kRadius, kTolerance);
    EXPECT_NEAR(figure.transform().position().z, 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(SpeedsAndWalls, BodyAgainstWallTest,
                         ::testing::Values(WallCase{1, 1}, WallCase{10, 1}, WallCase{10, 0.1f},
                                           WallCase{20, 0.05f}),
                         [](const auto& info) {
                             // Test names take no decimal point, so the thickness is given in
                             // hundredths: 0.1 becomes Wall10 and 0.05 becomes Wall5.
                             return "Speed" + std::to_string(static_cast<int>(info.param.speed)) +
                                    "Wall" +
                                    std::to_string(static_cast<int>(info.param.thickness * 100));
                         });

TEST_F(BodyMotionTest, SlidesAlongAWallItRunsIntoAtAnAngle) {
    Wall(1);
    engine::GameObject& figure = Figure({0, 0, 0}, {.useGravity = false});
    Walker& walker = figure.AddComponent<Walker>();
    walker.velocity = glm::normalize(glm::vec3(1, 0, 1)) * 10.0f;

    StepPhysics(50);

    const glm::vec3 end = figure.transform().position();
    EXPECT_NEAR(end.x, 3 - kRadius, kTolerance);
    // Blocked across the wall, it keeps all of its speed along it.
    EXPECT_NEAR(end.z, 50 * 0.02f * walker.velocity.z, 0.05f);
}

TEST_F(BodyMotionTest, SlidesAlongATurnedDeskWithoutEnteringIt) {
    engine::GameObject& desk = Box("Desk", {3.5f, 1, 0}, {1, 2, 30});
    desk.transform().SetEulerAngles({0, 30, 0});
    engine::GameObject& figure = Figure({0, 0, 0}, {.useGravity = false});
    Walker& walker = figure.AddComponent<Walker>();
    walker.velocity = {10, 0, 0};
    walker.wall = &desk;

    StepPhysics(50);

    EXPECT_LE(walker.deepest, kTolerance);
    EXPECT_NEAR(walker.Depth(figure.transform().position()), 0, kTolerance);
    // Along the desk's face the figure has gone on by well over a unit.
    const glm::vec3 along = desk.transform().forward();
    // A figure that stopped dead on contact would be only about 1.2 along the face; sliding for
    // the whole second brings it to about 5. The sign depends on which way the desk is turned.
    EXPECT_GT(std::abs(glm::dot(figure.transform().position(), along)), 2.0f);
}

TEST_F(BodyMotionTest, WalksFreelyAlongAWallItStartsTouching) {
    Wall(1);
    engine::GameObject& figure = Figure({3 - kRadius, 0, 0}, {.useGravity = false});
    Walker& walker = figure.AddComponent<Walker>();
    walker.velocity = {0, 0, 10};
    StepPhysics(10);
    EXPECT_NEAR(figure.transform().position().z, 2, 1e-3f);
    EXPECT_NEAR(figure.transform().position().x, 3 - kRadius, kTolerance);
}

TEST_F(BodyMotionTest, FallsOntoTheFloorAndWalksOnItAtFullSpeed) {
    Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
    engine::GameObject& figure = Figure({0, 2, 0}, {});
    // The floor's top is at y = 0, where the capsule's lower end belongs.
    StepPhysics(60);
    EXPECT_GE(figure.transform().position().y, 0);
    EXPECT_LE(figure.transform().position().y, kTolerance);

    Walker& walker = figure.AddComponent<Walker>();
    walker.velocity = {10, 0, 0};
    StepPhysics(50);
    EXPECT_NEAR(figure.transform().position().x, 10, 0.05f);
    EXPECT_GE(figure.transform().position().y, 0);
    EXPECT_LE(figure.transform().position().y, kTolerance);
}

TEST_F(BodyMotionTest, BodyPutIntoAWallIsPushedOut) {
    Wall(1);
    engine::GameObject& figure = Figure({2.8f, 0, 0}, {.useGravity = false});
    // The figure starts 0.3 deep in the wall and nothing asks it to move, so one step alone must
    // bring it out.
    StepPhysics(1);
    EXPECT_NEAR(figure.transform().position().x, 3 - kRadius, kTolerance);
}

TEST_F(BodyMotionTest, KinematicBodiesAndTriggersAreNotStopped) {
    Wall(1);
    Box("Gate", {-3, 1, 0}, {1, 4, 40}, true);
    engine::GameObject& ghost = Figure({0, 0, 0}, {.isKinematic = true});
    // Kept here because the next Figure call points `body` at the walker.
    Rigidbody& ghostBody = *body;
    engine::GameObject& walker = Figure({0, 0, 5}, {.useGravity = false});

    // Both targets lie beyond the obstacle in a single step: the ghost crosses a solid wall, the
    // walker a trigger.
    ghostBody.MovePosition({6, 0, 0});
    body->MovePosition({-6, 0, 5});
    StepPhysics(1);

    EXPECT_EQ(ghost.transform().position(), glm::vec3(6, 0, 0));
    EXPECT_NEAR(walker.transform().position().x, -6, 1e-4f);
}

TEST_F(BodyMotionTest, VelocityDriftsTheBodyUntilSetToZero) {
    engine::GameObject& figure = Figure({0, 0, 0}, {.useGravity = false});
    body->velocity = {5, 0, 0};
    StepPhysics(10);
    // 10 steps of 0.02 seconds at speed 5 make 1 unit.
    EXPECT_NEAR(figure.transform().position().x, 1, 1e-4f);

    body->velocity = glm::vec3(0);
    StepPhysics(10);
    EXPECT_NEAR(figure.transform().position().x, 1, 1e-4f);
}

TEST_F(BodyMotionTest, RunningIntoAWallTakesThatPartOfTheVelocityAway) {
    Wall(1);
    Figure({0, 0, 0}, {.useGravity = false});
    body->velocity = {10, 0, 2};
    // The wall is reached after about 13 of the 25 steps, and the rest press against it.
    StepPhysics(25);
    EXPECT_NEAR(body->velocity.x, 0, 1e-3f);
    EXPECT_NEAR(body->velocity.z, 2, 1e-3f);
}

TEST_F(BodyMotionTest, InvalidMoveIsRefusedWithOneLogLine) {
    engine::GameObject& figure = Figure({1, 0, 0}, {.useGravity = false});
    body->MovePosition({NAN, 0, 0});
    StepPhysics(1);
    EXPECT_EQ(figure.transform().position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
