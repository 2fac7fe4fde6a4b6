#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "NavFixture.h"
#include "engine/MathUtil.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "nav/AvoidanceAgent.h"
#include "nav/NavBuildSettings.h"
#include "nav/NavMeshSystem.h"
#include "nav/NavSurface.h"

namespace {

using nav_testing::NavFixture;

/// Walks its object straight at `goal` through the avoidance controller.
struct Walker : engine::Component {
    glm::vec3 goal{0};
    float speed = 2;
    void Update() override {
        auto& agent = *GetComponent<nav::AvoidanceAgent>();
        agent.SetTarget(goal, speed, speed);
        const glm::vec3 delta = agent.Movement(scene().time.deltaTime);
        transform().SetPosition(transform().position() + delta);
    }
};

class AvoidanceAgentTest : public NavFixture {
protected:
    AvoidanceAgentTest() { Floor({0, 0, 0}, {20, 10}); }

    engine::GameObject& Figure(const glm::vec3& at, const glm::vec3& goal, float radius = 0.4f) {
        engine::GameObject& object = scene.CreateObject("Figure");
        object.transform().SetPosition(at);
        object.AddComponent<nav::AvoidanceAgent>().radius = radius;
        object.AddComponent<Walker>().goal = goal;
        return object;
    }

    static float Apart(const engine::GameObject& a, const engine::GameObject& b) {
        const glm::vec3 d = a.transform().position() - b.transform().position();
        return glm::length(glm::vec2(d.x, d.z));
    }
};

TEST_F(AvoidanceAgentTest, TwoFiguresWalkingHeadOnPassWithoutTouching) {
    struct Case {
        float radiusA;
        float radiusB;
        float offset;
    };
    for (const Case& c : {Case{0.4f, 0.4f, 0}, Case{0.3f, 0.6f, 0}, Case{0.4f, 0.4f, 0.2f}}) {
        engine::GameObject& a = Figure({-6, 0, 0}, {6, 0, c.offset}, c.radiusA);
        engine::GameObject& b = Figure({6, 0, c.offset}, {-6, 0, 0}, c.radiusB);
        const float allowed = 0.9f * (c.radiusA + c.radiusB);
        float closest = std::numeric_limits<float>::max();
        for (int frame = 0; frame < 120 * 10; ++frame) {
            StepFrames(1);
            closest = std::min(closest, Apart(a, b));
        }
        EXPECT_GE(closest, allowed) << "radii " << c.radiusA << ", " << c.radiusB;
        EXPECT_NEAR(a.transform().position().x, 6, 0.1f);
        EXPECT_NEAR(b.transform().position().x, -6, 0.1f);
        scene.Destroy(a);
        scene.Destroy(b);
        StepFrames(1);
    }
}

TEST_F(AvoidanceAgentTest, FiguresStayOnTheMeshAndOutOfObstacles) {
    Obstacle({0, 0.5f, 0}, {1, 1, 3});
    const float r = nav().settings().agentRadius;
    engine::GameObject& intoDesk = Figure({-4, 0, 0}, {4, 0, 0});
    engine::GameObject& offEdge = Figure({5, 0, 3}, {5, 0, 12});
    for (int frame = 0; frame < 120 * 6; ++frame) {
        StepFrames(1);
        const glm::vec3 p = intoDesk.transform().position();
        ASSERT_FALSE(std::abs(p.x) < 0.5f + r - 0.05f && std::abs(p.z) < 1.5f + r - 0.05f)
            << "frame " << frame << " at (" << p.x << ", " << p.z << ")";
        ASSERT_LE(offEdge.transform().position().z, 5 - r + 0.05f) << "frame " << frame;
    }
    // Held at the walls, not stopped short of them.
    EXPECT_NEAR(intoDesk.transform().position().x, -0.5f - r, 0.15f);
    EXPECT_NEAR(offEdge.transform().position().z, 5 - r, 0.15f);
}

TEST_F(AvoidanceAgentTest, MovementNeverPassesTheTargetAndStandsWithoutOne) {
    engine::GameObject& standing = scene.CreateObject("Standing");
    standing.transform().SetPosition({-3, 0, 0});
    auto& idle = standing.AddComponent<nav::AvoidanceAgent>();
    engine::GameObject& walker = Figure({0, 0, 0}, {1, 0, 0});
    StepFrames(120 * 2);
    EXPECT_EQ(idle.Movement(1.0f / 120), glm::vec3(0));
    EXPECT_EQ(standing.transform().position(), glm::vec3(-3, 0, 0));
    EXPECT_NEAR(walker.transform().position().x, 1, 1e-4f);
    EXPECT_NEAR(walker.transform().position().z, 0, 1e-4f);
}

TEST_F(AvoidanceAgentTest, SpeedBuildsUpWithinTheAccelerationAndStaysUnderTheMaximum) {
    engine::GameObject& figure = Figure({-8, 0, 0}, {8, 0, 0});
    auto& agent = *figure.GetComponent<nav::AvoidanceAgent>();
    agent.maxAcceleration = 4;
    float previous = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const float x = figure.transform().position().x;
        StepFrames(1);
        const float speed = (figure.transform().position().x - x) * 120;
        EXPECT_LE(speed, 2 + 1e-3f);
        EXPECT_LE(speed - previous, 4.0f / 120 + 1e-3f);
        previous = speed;
    }
    EXPECT_NEAR(previous, 2, 1e-3f);
}

TEST_F(AvoidanceAgentTest, FiguresMadeOnOneSpotPartAndWalkOn) {
    // Customers come into the shop at one spawn point: two, or three, may
    // stand on the very same spot when they set off.
    for (const int together : {2, 3}) {
        std::vector<engine::GameObject*> figures;
        for (int i = 0; i < together; ++i)
            figures.push_back(&Figure({-6, 0, 0}, {6, 0, 2.0f * static_cast<float>(i) - 2}));
        StepFrames(120 * 8);
        for (int i = 0; i < together; ++i) {
            const glm::vec3 p = figures[i]->transform().position();
            // Each walks on to its own goal.
            EXPECT_NEAR(p.x, 6, 0.1f) << together << " together, figure " << i;
        }
        for (engine::GameObject* figure : figures)
            scene.Destroy(*figure);
        StepFrames(1);
    }
}

/// Where a crowd of two groups walking through each other stands after two
/// seconds, its avoidance shared among `threads` lanes; `walked` counts the
/// figures that went at least two units.
std::vector<glm::vec3> CrowdAfterTwoSeconds(int threads, int& walked) {
    engine::Scene world(7);
    world.CreateObject("Floor").AddComponent<nav::NavSurface>().size = {20, 10};
    nav::NavBuildSettings settings;
    settings.avoidanceThreads = threads;
    // Shared out however small, to show the sharing changes nothing.
    settings.avoidanceSharedFrom = 1;
    world.System<nav::NavMeshSystem>().Build(settings);
    std::vector<engine::GameObject*> crowd;
    std::vector<glm::vec3> starts;
    // Large enough that each agent's velocity is sampled only now and then.
    constexpr int kCrowd = 160;
    for (int i = 0; i < kCrowd; ++i) {
        const bool east = i % 2 == 0;
        const float across = static_cast<float>(i / 2 % 10) * 0.9f - 4;
        const float along = static_cast<float>(i / 20) * 0.9f;
        engine::GameObject& figure = world.CreateObject("Figure");
        figure.transform().SetPosition({east ? -9 + along : 9 - along, 0, across});
        figure.AddComponent<nav::AvoidanceAgent>();
        figure.AddComponent<Walker>().goal = {east ? 9.0f : -9.0f, 0, across};
        crowd.push_back(&figure);
        starts.push_back(figure.transform().position());
    }
    for (int frame = 0; frame < 240; ++frame)
        world.Tick(1.0f / 120);
    std::vector<glm::vec3> positions;
    walked = 0;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        positions.push_back(crowd[i]->transform().position());
        walked += glm::distance(positions[i], starts[i]) >= 2 ? 1 : 0;
    }
    return positions;
}

TEST_F(AvoidanceAgentTest, ATurnIsWorkedOutFromTheRotationMovementAndFrameTimeAskedFor) {
    // The solve foresees each figure's turn from its rotation as the frame
    // began toward the movement it will most likely take; a turn asked for
    // from anything else must not be that one.
    struct Case {
        const char* name;
        float twistDegrees;
        bool otherStep;
        float dtFactor;
    };
    for (const Case& c : {Case{"the foreseen turn", 0, false, 1},
                          Case{"turned by someone since the frame began", 70, false, 1},
                          Case{"a movement other than the foreseen", 0, true, 1},
                          Case{"another frame time", 0, false, 3}}) {
        struct Turner : engine::Component {
            Case turn{};
            float worst = 0;
            int turns = 0;
            void Update() override {
                auto& agent = *GetComponent<nav::AvoidanceAgent>();
                const float dt = scene().time.deltaTime;
                agent.SetTarget({8, 0, 3}, 2, 2);
                const glm::vec3 delta = agent.Movement(dt);
                transform().SetPosition(transform().position() + delta);
                if (delta == glm::vec3(0))
                    return;
                const glm::quat from =
                    transform().rotation() *
                    glm::angleAxis(glm::radians(turn.twistDegrees), glm::vec3(0, 1, 0));
                const glm::vec3 step = turn.otherStep ? glm::vec3(-delta.z, 0, delta.x) : delta;
                const float frame = dt * turn.dtFactor;
                const glm::quat want = glm::slerp(from, engine::math::LookRotation(step),
                                                  std::min(agent.turnRate * frame, 1.0f));
                const glm::quat got = agent.Turned(from, step, frame);
                worst = std::max(worst, 1 - std::abs(glm::dot(want, got)));
                transform().SetRotation(agent.Turned(transform().rotation(), delta, dt));
                ++turns;
            }
        };
        engine::GameObject& figure = scene.CreateObject("Figure");
        figure.transform().SetPosition({-8, 0, -3});
        figure.AddComponent<nav::AvoidanceAgent>().turnRate = 5;
        Turner& turner = figure.AddComponent<Turner>();
        turner.turn = c;
        StepFrames(120);
        EXPECT_GT(turner.turns, 100) << c.name;
        EXPECT_LT(turner.worst, 1e-5f) << c.name;
        scene.Destroy(figure);
        StepFrames(1);
    }
}

TEST_F(AvoidanceAgentTest, ALargeCrowdWalksTheSameSharedAmongThreadsAsOnOne) {
    int walked = 0;
    const std::vector<glm::vec3> alone = CrowdAfterTwoSeconds(1, walked);
    const std::vector<glm::vec3> shared = CrowdAfterTwoSeconds(4, walked);
    ASSERT_EQ(alone.size(), shared.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(alone[i], shared[i]) << "figure " << i;
    // The groups walked into each other: the avoidance had work to do.
    EXPECT_GT(walked, 100);
}

TEST_F(AvoidanceAgentTest, ADenseCrowdOnErrandsKeepsWalking) {
    // Half a figure a square unit, each walking from one random spot to the
    // next at a customer's pace: every heading meets someone soon, and
    // figures that wait for a clear one stand together for good.
    engine::Random random(5);
    const auto spot = [&] {
        return glm::vec3(random.Float(-9.0f, 9.0f), 0, random.Float(-4.5f, 4.5f));
    };
    std::vector<Walker*> walkers;
    for (int i = 0; i < 90; ++i) {
        engine::GameObject& figure = Figure(spot(), spot());
        walkers.push_back(figure.GetComponent<Walker>());
        walkers.back()->speed = 3.5f;
    }
    int errands = 0;
    for (int frame = 0; frame < 120 * 15; ++frame) {
        StepFrames(1);
        for (Walker* walker : walkers) {
            const glm::vec3 p = walker->transform().position();
            if (glm::length(glm::vec2(p.x - walker->goal.x, p.z - walker->goal.z)) < 0.4f) {
                walker->goal = spot();
                ++errands;
            }
        }
    }
    // About 7 units an errand at 3.5 units a second: walking freely, each
    // figure would finish seven; a crowd that freezes, under two.
    EXPECT_GE(errands, 90 * 5 / 2);
}

}  // namespace
