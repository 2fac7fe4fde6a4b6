/*
 * Sends path requests over a floor with obstacles that come and go, and checks the answers. The
 * test class lays one 20 by 10 floor, to which tests add desks or a second floor. Where timing
 * does not matter, PathNow gives the answer directly; the tests about timing make the request and
 * then step frames by hand. Two free helpers judge a finished path: one samples it against a box
 * footprint, the other sums its segments.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "NavFixture.h"
#include "engine/Scene.h"

namespace {

using nav_testing::NavFixture;

// True when the point lies inside the box footprint centred at `center`
// (axis-aligned, half sizes `half` on x and z).
bool InsideFootprint(const glm::vec3& p, const glm::vec3& center, const glm::vec2& half) {
    // The strict comparison leaves the edge itself outside, so a path that just touches a side
    // does not count as entering. `half.y` holds the half size along z, and height plays no part.
    return std::abs(p.x - center.x) < half.x && std::abs(p.z - center.z) < half.y;
}

// Samples every segment of the path: no sample may fall inside the footprint.
bool PathEntersFootprint(const nav::PathAnswer& answer, const glm::vec3& center,
                         const glm::vec2& half) {
    for (std::size_t i = 1; i < answer.points.size(); ++i) {
        // 51 samples, both ends included. On a 16 unit segment they lie 0.32 apart, so a corner
        // cut shorter than that can fall between two of them.
        for (int k = 0; k <= 50; ++k) {
            const float t = static_cast<float>(k) / 50;
            if (InsideFootprint(glm::mix(answer.points[i - 1], answer.points[i], t), center,
                                half)) {
                return true;
            }
        }
    }
    return false;
}

float Length(const nav::PathAnswer& answer) {
    float total = 0;
    for (std::size_t i = 1; i < answer.points.size(); ++i) {
        total += glm::distance(answer.points[i - 1], answer.points[i]);
    }
    return total;
}

class PathSearchTest : public NavFixture {
protected:
    PathSearchTest() { Floor({0, 0, 0}, {20, 10}); }
};

TEST_F(PathSearchTest, GoesAroundAnObstacleAddedAtRunTimeAndStraightAgainOnceItIsGone) {
    const glm::vec3 from(-8, 0, 0);
    const glm::vec3 to(8, 0, 0);
    StepFrames(3);
    const nav::PathAnswer open = PathNow(from, to);
    ASSERT_FALSE(open.error);
    EXPECT_NEAR(open.totalLength, 16, 0.05f);
    EXPECT_EQ(open.points.size(), 2u);

    // A desk across the way, built between two frames; the next frame's
    // search already walks around it.
    engine::GameObject& desk = Obstacle({0, 0.5f, 0}, {1, 1, 6});
    const nav::PathAnswer around = PathNow(from, to);
    ASSERT_FALSE(around.error);
    EXPECT_GT(around.points.size(), 2u);
    // Even with no agent radius, the way round the desk's end at z = 3 is 2 * sqrt(7.5 * 7.5 + 3 *
    // 3) + 1, about 17.16.
    EXPECT_GT(around.totalLength, 17);
    EXPECT_NEAR(around.totalLength, Length(around), 1e-3f);
    EXPECT_FALSE(PathEntersFootprint(around, {0, 0, 0}, {0.5f, 3}));
    // The corners keep the agent radius from the desk.
    const glm::vec2 kept(0.5f + nav().settings().agentRadius - 0.05f,
                         3 + nav().settings().agentRadius - 0.05f);
    EXPECT_FALSE(PathEntersFootprint(around, {0, 0, 0}, kept));

    scene.Destroy(desk);
    const nav::PathAnswer freed = PathNow(from, to);
    ASSERT_FALSE(freed.error);
    EXPECT_NEAR(freed.totalLength, 16, 0.05f);
}

TEST_F(PathSearchTest, TargetsWithoutAPathGiveAnErrorAnswer) {
    // A second floor with a gap between it and the first.
    Floor({30, 0, 0}, {10, 10});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        glm::vec3 to;
    };
    for (const Case& c :
         {Case{"on a floor out of reach", {30, 0, 0}}, Case{"far from every floor", {0, 0, 200}},
          Case{"not a number", {nan, 0, 0}}}) {
        // A good start on the first floor, so that the error can come from the target alone.
        const glm::vec3 from(-5, 0, 1);
        const nav::PathAnswer answer = PathNow(from, c.to);
        EXPECT_TRUE(answer.error) << c.what;
        EXPECT_TRUE(answer.points.empty()) << c.what;
        EXPECT_EQ(answer.totalLength, 0) << c.what;
        // An error answer still carries the point that was asked from.
        EXPECT_EQ(answer.start, from) << c.what;
    }
    EXPECT_EQ(nav().pendingPaths(), 0u);
}

TEST_F(PathSearchTest, PointsOffTheMeshAreMovedToTheNearestWalkableSpot) {
    Obstacle({4, 0.5f, 0}, {2, 1, 4});
    const float r = nav().settings().agentRadius;
    // From beyond the floor's left edge to a point inside the desk, nearest its left side.
    const glm::vec3 from(-11, 0, 0);
    // The desk covers x from 3 to 5, so 3.5 lies 0.5 from its left side and 1.5 from its right.
    const nav::PathAnswer answer = PathNow(from, {3.5f, 0, 0});
    ASSERT_FALSE(answer.error);
    ASSERT_GE(answer.points.size(), 2u);
    // `start` keeps the point as asked, while the first of `points` is the spot it was moved to.
    EXPECT_EQ(answer.start, from);
    EXPECT_NEAR(answer.points.front().x, -10 + r, 0.15f);
    EXPECT_NEAR(answer.points.front().z, 0, 0.15f);
    EXPECT_NEAR(answer.points.back().x, 4 - 1 - r, 0.15f);
    EXPECT_NEAR(answer.points.back().z, 0, 0.15f);
}

TEST_F(PathSearchTest, AnswersComeAtTheNextFramesNavigationStepBeforeUpdate) {
    struct Asker : engine::Component {
        int requestedAt = 0;
        int answeredAt = 0;
        int updatesBeforeAnswer = 0;
        int updates = 0;
        bool answeredDuringRequest = false;
        void Update() override {
            ++updates;
            // A non-zero frame number doubles as the mark that the request was sent, which keeps
            // it to one.
            if (requestedAt)
                return;
            requestedAt = scene().time.frameCount;
            scene().System<nav::NavMeshSystem>().RequestPath(
                {-5, 0, 0}, {5, 0, 2}, *this, [this](const nav::PathAnswer&) {
                    answeredAt = scene().time.frameCount;
                    updatesBeforeAnswer = updates;
                });
            // Turns true if the callback runs inside RequestPath itself.
            answeredDuringRequest = answeredAt != 0;
        }
    };
    Asker& asker = scene.CreateObject("Asker").AddComponent<Asker>();
    StepFrames(1);
    EXPECT_FALSE(asker.answeredDuringRequest);
    EXPECT_EQ(asker.answeredAt, 0);
    StepFrames(1);
    EXPECT_EQ(asker.answeredAt, asker.requestedAt + 1);
    // The count still stands at 1 from the asking frame; an answer after the second Update would
    // have read 2.
    EXPECT_EQ(asker.updatesBeforeAnswer, 1);
}

TEST_F(PathSearchTest, ASmallStepBudgetSpreadsASearchOverFramesWithTheSameAnswer) {
    for (float z : {-2.0f, 2.0f}) {
        for (float x = -6; x <= 6; x += 3) {
            Obstacle({x, 0.5f, z}, {1, 1, 3});
        }
    }
    const glm::vec3 from(-9, 0, 4);
    const glm::vec3 to(9, 0, -4);
    const nav::PathAnswer whole = PathNow(from, to);
    ASSERT_FALSE(whole.error);

    nav::NavBuildSettings slow;
    slow.searchStepsPerFrame = 2;
    nav().Build(slow);
    const auto answers = Request(from, to);
    int frames = 0;
    // The cap turns a search that never ends into a failed check below instead of a hang.
    while (answers->answers.empty() && frames < 1000) {
        StepFrames(1);
        ++frames;
    }
    ASSERT_EQ(answers->answers.size(), 1u);
    EXPECT_GT(frames, 2);
    // Compared exactly: pausing the search between frames must not change the corners it picks.
    EXPECT_EQ(answers->answers[0].points, whole.points);
}

TEST_F(PathSearchTest, AnAnswerForACallerDestroyedMeanwhileIsDropped) {
    engine::GameObject* caller = nullptr;
    const auto dropped = Request({-5, 0, 0}, {5, 0, 0}, &caller);
    const auto kept = Request({-5, 0, 0}, {5, 0, 1});
    scene.Destroy(*caller);
    StepFrames(2);
    EXPECT_TRUE(dropped->answers.empty());
    EXPECT_EQ(kept->answers.size(), 1u);
    EXPECT_EQ(nav().pendingPaths(), 0u);
}

}  // namespace
