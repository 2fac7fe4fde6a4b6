/*
 * Checks Throw at chosen points of its path: a straight line from start to end with a curved lift
 * added to the height.
 */
#include "economy/ThrowArc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ThrowArcTest, LineWithALiftOfTheGivenHeightAtHalfway) {
    struct Case {
        const char* what;
        glm::vec3 start;
        glm::vec3 end;
        float height;
        float t;
        glm::vec3 expected;
    };
    // The lift is 4 * height * t * (1 - t), zero at both ends and the full height at t = 0.5. For
    // height 1.5 at a quarter: 4 * 1.5 * 0.25 * 0.75 = 1.125. At t = 1.5 it is -9.
    const std::vector<Case> cases = {
        {"starts at the start", {1, 2, 3}, {7, -1, 5}, 3, 0, {1, 2, 3}},
        {"ends at the end", {1, 2, 3}, {7, -1, 5}, 3, 1, {7, -1, 5}},
        {"desk throw at halfway", {0, 0, 0}, {2, 0, 0}, 3, 0.5f, {1, 3, 0}},
        {"halfway on a slope", {0, 2, 0}, {0, 4, 6}, 1, 0.5f, {0, 4, 3}},
        {"money throw at a quarter", {0, 0, 0}, {4, 0, -8}, 1.5f, 0.25f, {1, 1.125f, -2}},
        {"no height is a straight line", {0, 0, 0}, {4, 4, 4}, 0, 0.75f, {3, 3, 3}},
        // The line stops at the ends; the lift keeps its curve and pulls below.
        {"past the end", {0, 0, 0}, {2, 0, 0}, 3, 1.5f, {2, -9, 0}},
        {"before the start", {0, 0, 0}, {2, 0, 0}, 3, -0.5f, {0, -9, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 at = shopfloor::Throw(c.start, c.end, c.height, c.t);
        EXPECT_NEAR(at.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(at.y, c.expected.y, 1e-5f) << c.what;
        EXPECT_NEAR(at.z, c.expected.z, 1e-5f) << c.what;
    }
}

}  // namespace
