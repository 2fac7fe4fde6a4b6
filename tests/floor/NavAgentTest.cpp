#include "floor/NavAgent.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CustomerPieces.h"
#include "engine/MathUtil.h"
#include "nav/NavObstacle.h"

namespace {

using shopfloor::CustumerAI;
using shopfloor::NavAgent;

/// Puts its object back where it stood after everyone moved: a figure that
/// the crowd keeps from getting anywhere.
struct Pin : engine::Component {
    glm::vec3 at{0};
    void LateUpdate() override { transform().SetPosition(at); }
};

float Level(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

class NavAgentTest : public testing_support::CustomerFixture {
protected:
    NavAgentTest() { CreateShop(); }

    /// A customer with no spawner behind it: it only walks where it is sent.
    NavAgent& Walker(const glm::vec3& at, float speed = 4) {
        NavAgent& agent = AgentOf(NewCustomer(at, false));
        agent.maxSpeed = speed;
        return agent;
    }

    std::size_t Pending() { return scene.System<nav::NavMeshSystem>().pendingPaths(); }

    /// Obstacle boxes (centre, size) on the floor, settled into the navmesh.
    std::vector<engine::GameObject*> PlaceBoxes(
        const std::vector<std::pair<glm::vec3, glm::vec3>>& boxes) {
        std::vector<engine::GameObject*> placed;
        for (const auto& [centre, size] : boxes) {
            engine::GameObject& box = scene.CreateObject("Obstacle");
            box.transform().SetPosition(centre);
            box.AddComponent<nav::NavObstacle>().size = size;
            placed.push_back(&box);
        }
        StepFrames(2);
        return placed;
    }
};

TEST_F(NavAgentTest, BeforeItsFirstTargetTheAgentAsksForNothingAndStands) {
    NavAgent& agent = Walker({2, 0, 3});
    for (int frame = 0; frame < 240; ++frame) {
        StepFrames(1);
        ASSERT_EQ(Pending(), 0u) << "frame " << frame;
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.move);
    testing_support::ExpectNear(agent.transform().position(), {2, 0, 3}, "stands");
}

TEST_F(NavAgentTest, WalksToItsTargetArrivesWithinTheBaseThresholdAndFacesTheLookPoint) {
    // A bare walker, as a staff member is: the arrival is only reported.
    engine::GameObject& walker = scene.CreateObject("Walker");
    walker.transform().SetPosition({-4, 0, 0});
    walker.AddComponent<nav::AvoidanceAgent>();
    NavAgent& agent = walker.AddComponent<NavAgent>();
    agent.maxSpeed = 4;
    int arrivals = 0;
    agent.onArrived = [&] {
        ++arrivals;
        EXPECT_FALSE(agent.hasPath()) << "the path is dropped before the report";
    };
    agent.SetTarget({4, 0, 2}, {4, 0, 10});
    EXPECT_EQ(Pending(), 1u);
    bool walked = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            walked = walked || agent.move;
            return walked && !agent.hasPath();
        },
        10));
    // Arrival comes once the rest of the walk is within
    // slowdownDistance × stopspeed / maxSpeed.
    EXPECT_LE(Level(agent.transform().position(), {4, 0, 2}), 1 * 0.2f / 4 + 0.01f);
    EXPECT_NEAR(agent.transform().position().y, 0, 1e-3f);
    EXPECT_EQ(arrivals, 1);
    StepSeconds(0.3f);
    EXPECT_EQ(arrivals, 1) << "reported once";
    EXPECT_FALSE(agent.move);
    const glm::vec3 forward = agent.transform().forward();
    EXPECT_NEAR(forward.z, 1, 0.01f);
    EXPECT_NEAR(agent.curstopSpeed, agent.stopspeed, 1e-6f);
}

TEST_F(NavAgentTest, TargetBesideAWallAnEdgeOrBetweenObstaclesIsReachedInTheTimeTheWalkTakes) {
    // Obstacles are grown by the agent radius (0.4), so each target lies at
    // or just past the end of the walkable floor: the path ends at its
    // reachable spot, and the walker must get there by walking, not by
    // widening its threshold.
    struct Case {
        const char* name;
        std::vector<std::pair<glm::vec3, glm::vec3>> boxes;  // centre, size
        glm::vec3 from;
        glm::vec3 target;
    };
    const Case cases[] = {
        {"a wall face 0.3 away", {{{0, 1.5f, 6}, {8, 3, 0.4f}}}, {0, 0, 0}, {0, 0, 5.5f}},
        {"a wall corner",
         {{{3, 1.5f, 6}, {4, 3, 0.4f}}, {{5, 1.5f, 3}, {0.4f, 3, 6}}},
         {0, 0, 0},
         {4.5f, 0, 5.5f}},
        {"the floor's edge", {}, {0, 0, -12}, {3, 0, -19.6f}},
        {"past the floor's edge", {}, {0, 0, -12}, {-3, 0, -19.8f}},
        {"a gap between two obstacles",
         {{{-1.4f, 0.5f, 6}, {1.6f, 1, 1.6f}}, {{1.4f, 0.5f, 6}, {1.6f, 1, 1.6f}}},
         {0, 0, 0},
         {0, 0, 6}},
        {"in front of a counter", {{{8, 0.5f, -1.5f}, {2.6f, 1, 0.8f}}}, {8, 0, 6}, {8, 0, -0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<engine::GameObject*> placed = PlaceBoxes(c.boxes);
        NavAgent& agent = Walker(c.from);
        agent.widenWhenStuck = false;
        int arrivals = 0;
        agent.onArrived = [&] { ++arrivals; };
        agent.SetTarget(c.target, c.target + glm::vec3(0, 0, 1));
        const float walk = Level(c.from, c.target) / agent.maxSpeed;
        EXPECT_TRUE(StepUntil([&] { return arrivals > 0; }, walk + 1.0f))
            << "stopped " << Level(agent.transform().position(), c.target) << " from the target";
        const auto reachable = scene.System<nav::NavMeshSystem>().NearestPoint(c.target);
        ASSERT_TRUE(reachable);
        // The once-a-second check ends a walk within the agent's radius of its end.
        EXPECT_LT(Level(agent.transform().position(), *reachable), 0.4f);
        EXPECT_LT(Level(agent.transform().position(), c.target), 0.4f);
        EXPECT_EQ(arrivals, 1);
        scene.Destroy(agent.gameObject());
        for (engine::GameObject* box : placed)
            scene.Destroy(*box);
        StepFrames(2);
    }
}

TEST_F(NavAgentTest, WalkerTurnsFiveTimesTheFrameTimeOfTheWayTowardItsMovement) {
    // Someone else turns the figure now and then between the navigation's
    // step and the walk: the turn goes on from wherever it faces then.
    struct Twister : engine::Component {
        glm::quat before{1, 0, 0, 0};
        glm::vec3 at{0};
        void Update() override {
            if (scene().time.frameCount % 30 == 0)
                transform().SetRotation(transform().rotation() *
                                        glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 1, 0)));
            before = transform().rotation();
            at = transform().position();
        }
    };
    engine::GameObject& walker = scene.CreateObject("Walker");
    walker.transform().SetPosition({-4, 0, -2});
    walker.AddComponent<nav::AvoidanceAgent>();
    Twister& twister = walker.AddComponent<Twister>();
    NavAgent& agent = walker.AddComponent<NavAgent>();
    agent.maxSpeed = 3;
    agent.SetTarget({4, 0, 2}, {4, 0, 10});
    int turns = 0;
    for (int frame = 0; frame < 240 && (turns == 0 || agent.hasPath()); ++frame) {
        StepFrames(1);
        const glm::vec3 moved = walker.transform().position() - twister.at;
        if (!agent.move || glm::length(glm::vec2(moved.x, moved.z)) <= 0.01f * kDt)
            continue;
        const glm::quat want = glm::normalize(
            glm::slerp(twister.before, engine::math::LookRotation({moved.x, 0, moved.z}),
                       std::min(5 * scene.time.deltaTime, 1.0f)));
        ASSERT_LT(1 - std::abs(glm::dot(want, walker.transform().rotation())), 1e-5f)
            << "frame " << frame;
        ++turns;
    }
    EXPECT_GT(turns, 60);
}

TEST_F(NavAgentTest, AWalkAlongAPathOfMoreThanSixteenPointsEndsAtItsTarget) {
    // A corridor with a wall across it every 3 units, each open at the other
    // side: the path winds through ten gaps.
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes = {{{-4.2f, 1, 0}, {0.4f, 2, 42}},
                                                          {{4.2f, 1, 0}, {0.4f, 2, 42}}};
    for (int wall = 0; wall < 10; ++wall) {
        const float side = wall % 2 == 0 ? -1.0f : 1.0f;
        boxes.push_back({{side * 1.0f, 1, -13.5f + 3.0f * static_cast<float>(wall)}, {6, 2, 0.4f}});
    }
    PlaceBoxes(boxes);
    NavAgent& agent = Walker({0, 0, -16.5f});
    agent.widenWhenStuck = false;
    int arrivals = 0;
    agent.onArrived = [&] { ++arrivals; };
    agent.SetTarget({0, 0, 16.5f}, {0, 0, 18});
    std::size_t longest = 0;
    EXPECT_TRUE(StepUntil(
        [&] {
            longest = std::max(longest, agent.pathPoints().size());
            return arrivals > 0;
        },
        40));
    EXPECT_GT(longest, 16u);
    EXPECT_LT(Level(agent.transform().position(), {0, 0, 16.5f}), 0.4f);
}

TEST_F(NavAgentTest, WalkingAgentRefreshesItsPathEveryHalfToOneAndAHalfRepathRates) {
    NavAgent& agent = Walker({-15, 0, -15}, 3);
    agent.repathRate = 0.5f;
    agent.SetTarget({15, 0, 15}, {0, 0, 0});
    std::vector<double> asked{scene.time.timeExact};
    while (asked.size() < 12) {
        StepFrames(1);
        ASSERT_TRUE(agent.hasPath());
        if (Pending() > 0)
            asked.push_back(scene.time.timeExact);
    }
    for (std::size_t i = 1; i < asked.size(); ++i) {
        const double gap = asked[i] - asked[i - 1];
        EXPECT_GE(gap, 0.5 * 0.5 - kDt) << "refresh " << i;
        EXPECT_LE(gap, 0.5 * 1.5 + 2 * kDt) << "refresh " << i;
    }
}

TEST_F(NavAgentTest, LookPointIsStoredAtFloorHeight) {
    NavAgent& agent = Walker({0, 0, 0});
    agent.SetTarget({3, 0, 0}, {3, 7, 4});
    testing_support::ExpectNear(agent.needlook, {3, 0, 4}, "look point");
}

TEST_F(NavAgentTest, TargetCloserThanATenthLeavesTheAgentAsItWas) {
    // Standing: no walk, no arrival, and the refreshes stop.
    NavAgent& standing = Walker({-3, 0, 0});
    standing.SetTarget({-3.05f, 0, 0}, {5, 2, 5});
    StepFrames(120);
    EXPECT_FALSE(standing.hasPath());
    EXPECT_FALSE(standing.canSearchAgain);
    EXPECT_EQ(Pending(), 0u);
    testing_support::ExpectNear(standing.transform().position(), {-3, 0, 0}, "standing");
    testing_support::ExpectNear(standing.needlook, {5, 0, 5}, "look point replaced");

    // Walking: the old path to the old target goes on.
    NavAgent& walking = Walker({3, 0, -4});
    walking.SetTarget({3, 0, 4}, {0, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return walking.move; }, 1));
    StepFrames(10);
    walking.SetTarget(walking.transform().position(), {9, 0, 9});
    ASSERT_TRUE(StepUntil([&] { return !walking.hasPath(); }, 10));
    EXPECT_LT(Level(walking.transform().position(), {3, 0, 4}), 0.1f);
    testing_support::ExpectNear(walking.needlook, {9, 0, 9}, "look point replaced");
}

TEST_F(NavAgentTest, UnreachableTargetLeavesTheAgentStandingEvenWhileItWalked) {
    NavAgent& agent = Walker({0, 0, -4});
    agent.SetTarget({0, 0, 6}, {0, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return agent.move; }, 1));
    // Far off the floor: the search answers with an error, which must not
    // pass for a walk too short to take.
    agent.SetTarget({300, 0, 300}, {0, 0, 0});
    StepFrames(3);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.move);
    EXPECT_TRUE(agent.canSearchAgain);
    const glm::vec3 stopped = agent.transform().position();
    StepSeconds(2);
    testing_support::ExpectNear(agent.transform().position(), stopped, "stands");
}

TEST_F(NavAgentTest, BlockedCustomerCountsAsArrivedOnceTheThresholdReachesItsSpeed) {
    // Threshold 0.2 + 0.4 per second without progress: above 3.1 after
    // eight checks. The first check already finds no progress, since the
    // customer stands where the last recorded point starts.
    NavAgent& agent = Walker({0, 0, 0}, 3.1f);
    agent.gameObject().AddComponent<Pin>();
    agent.SetTarget({0, 0, 8}, {0, 0, 9});
    int raises = 0;
    float last = agent.curstopSpeed;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (agent.curstopSpeed > last + 0.3f)
                ++raises;
            last = agent.curstopSpeed;
            return !agent.hasPath() && raises > 0;
        },
        12));
    EXPECT_EQ(raises, 8);
    EXPECT_NEAR(agent.curstopSpeed, agent.stopspeed, 1e-6f);
}

TEST_F(NavAgentTest, WalkerHeldWithinItsRadiusOfThePathsEndCountsAsArrivedWhenStuck) {
    // Widening switched off, as for a leaver: only the nearness counts.
    struct Case {
        float apart;
        bool arrives;
    };
    for (const Case c : {Case{0.3f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE("held " + std::to_string(c.apart) + " from the end");
        NavAgent& agent = Walker({-5, 0, 0});
        agent.widenWhenStuck = false;
        agent.gameObject().AddComponent<Pin>().at = {-5, 0, 0};
        int arrivals = 0;
        agent.onArrived = [&] { ++arrivals; };
        agent.SetTarget({-5, 0, c.apart}, {-5, 0, 5});
        const double asked = scene.time.timeExact;
        StepUntil([&] { return arrivals > 0; }, 4);
        EXPECT_EQ(arrivals, c.arrives ? 1 : 0);
        if (c.arrives) {
            // The first check records where it stands, the second finds no progress.
            EXPECT_LT(scene.time.timeExact - asked, 2 + 0.1) << "by the second check";
        }
        EXPECT_NEAR(agent.curstopSpeed, agent.stopspeed, 1e-6f) << "nothing widened";
        scene.Destroy(agent.gameObject());
        StepFrames(1);
    }
}

TEST_F(NavAgentTest, LeaversMeetingAtTheExitAreAllRemoved) {
    std::vector<engine::Ref<CustumerAI>> leavers;
    for (const glm::vec3 from :
         {glm::vec3{-4, 0, -13.6f}, glm::vec3{4, 0, -13.6f}, glm::vec3{0.5f, 0, -9}}) {
        CustumerAI& ai = NewCustomer(from);
        spawner->custumerAIs.emplace_back(ai);
        leavers.emplace_back(ai);
    }
    StepSeconds(0.2f);
    for (const auto& ai : leavers) {
        ai->state = CustumerAI::State::gotopay;
        ai->LoadBack(false);
    }
    EXPECT_TRUE(StepUntil(
        [&] {
            return std::none_of(leavers.begin(), leavers.end(), [](auto& ai) { return bool(ai); });
        },
        8));
    EXPECT_TRUE(spawner->custumerAIs.empty());
}

TEST_F(NavAgentTest, CrowdOfLeaversSentToOneSpotBesideAnEdgeOrAWallAllArriveWithinSeconds) {
    // As at a busy exit: walkers that never widen their threshold, sent
    // together to one spot the avoidance keeps them off, jostle one another
    // there and must not wait for a stuck check that the jostling defeats.
    // Each leaves the floor as it arrives, as a leaver does.
    struct Case {
        const char* name;
        std::vector<std::pair<glm::vec3, glm::vec3>> boxes;  // centre, size
        glm::vec3 target;
        glm::vec3 towardStart;
    };
    const Case cases[] = {
        {"the floor's edge", {}, {2, 0, -19.5f}, {0, 0, 1}},
        {"a wall", {{{0, 1.5f, 6}, {8, 3, 0.4f}}}, {0, 0, 5.5f}, {0, 0, -1}},
    };
    constexpr int kCrowd = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<engine::GameObject*> placed = PlaceBoxes(c.boxes);
        int arrivals = 0;
        for (int n = 0; n < kCrowd; ++n) {
            const glm::vec3 from = c.target +
                                   c.towardStart * (2.0f + 0.9f * static_cast<float>(n / 5)) +
                                   glm::vec3(0.9f * static_cast<float>(n % 5 - 2), 0, 0);
            NavAgent& agent = Walker(from);
            agent.widenWhenStuck = false;
            agent.onArrived = [&, object = &agent.gameObject()] {
                ++arrivals;
                scene.Destroy(*object);
            };
            agent.SetTarget(c.target, c.target + c.towardStart);
        }
        EXPECT_TRUE(StepUntil([&] { return arrivals == kCrowd; }, 10))
            << arrivals << " of " << kCrowd << " arrived";
        for (engine::GameObject* object : scene.FindObjectsWithTag("Customer"))
            scene.Destroy(*object);
        for (engine::GameObject* box : placed)
            scene.Destroy(*box);
        StepFrames(2);
    }
}

TEST_F(NavAgentTest, LeavingCustomerNeverWidensItsThreshold) {
    CustumerAI& leaving = NewCustomer({0, 0, 0}, false);
    leaving.state = CustumerAI::State::gotopay;
    leaving.LoadBack(false);
    ASSERT_EQ(leaving.state, CustumerAI::State::goout);
    NavAgent& agent = AgentOf(leaving);
    EXPECT_FALSE(agent.widenWhenStuck);
    agent.gameObject().AddComponent<Pin>();
    agent.SetTarget({0, 0, 8}, {0, 0, 9});
    StepSeconds(15);
    EXPECT_NEAR(agent.curstopSpeed, agent.stopspeed, 1e-6f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(leaving.gameObject().destroyed());
}

TEST_F(NavAgentTest, LeavingCustomerIsRemovedAtTheExitWithItsRingAndDroppedFromTheSpawner) {
    CustumerAI& leaving = NewCustomer({0, 0, 0});
    spawner->custumerAIs.emplace_back(leaving);
    CustumerAI& staying = NewCustomer({3, 0, 0});
    spawner->custumerAIs.emplace_back(staying);
    engine::Ref<CustumerAI> customer(leaving);
    engine::Ref<engine::GameObject> ring = leaving.infoUI;
    ASSERT_TRUE(ring);
    StepSeconds(0.2f);
    // Paid: off to the exit.
    leaving.state = CustumerAI::State::gotopay;
    leaving.LoadBack(false);
    testing_support::ExpectNear(AgentOf(leaving).target, kExit, "walks to the exit");
    const float maxSpeed = AgentOf(leaving).maxSpeed;
    glm::vec3 lastSeen{0};
    ASSERT_TRUE(StepUntil(
        [&] {
            if (!customer)
                return true;
            lastSeen = customer->transform().position();
            return false;
        },
        10));
    // Removed only once the rest of its walk was within the base threshold
    // (its last frame may still have moved it by one step).
    EXPECT_LE(Level(lastSeen, kExit), 0.2f / maxSpeed + maxSpeed * kDt);
    EXPECT_FALSE(ring);
    ASSERT_EQ(spawner->custumerAIs.size(), 1u);
    EXPECT_EQ(spawner->custumerAIs.front().get(), &staying);
}

}  // namespace
