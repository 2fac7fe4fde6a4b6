/*
 * Checks how an object's local placement combines with its parents' into world placement, how the
 * world-space setters and LookAt work back to local values, and when a change of parent is
 * refused. Objects are made in the fixture's scene, placed through local setters and read back
 * through world-space getters. Expected values are worked out by hand, with heading 0 along +z and
 * heading 90 along +x. Only the test of destroyed objects steps a frame; the others read their
 * results straight after the calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "SceneFixture.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {
namespace {

using testing_support::SceneFixture;

// Measures the straight distance between the points, not the gap on each axis. A NaN makes the
// comparison false and so counts as a failure.
testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                              float tolerance = 1e-4f) {
    if (glm::length(actual - expected) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

/// Angles compare on the circle: 359.99 is next to 0.
testing::AssertionResult SameAngles(const glm::vec3& actual, const glm::vec3& expected,
                                    float toleranceDegrees = 0.01f) {
    for (int i = 0; i < 3; ++i) {
        // remainder rounds to the nearest whole turn, so a gap of 359.99 becomes -0.01; fmod would
        // leave it at 359.99.
        const float gap = std::remainder(actual[i] - expected[i], 360.0f);
        if (std::abs(gap) > toleranceDegrees) {
            return testing::AssertionFailure() << "angles (" << actual.x << ", " << actual.y << ", "
                                               << actual.z << ") are not (" << expected.x << ", "
                                               << expected.y << ", " << expected.z << ")";
        }
    }
    return testing::AssertionSuccess();
}

// For unit quaternions the dot product is the cosine of half the angle between the turns, so a
// limit of 1 - 1e-5 lets about half a degree pass.
testing::AssertionResult SameRotation(const glm::quat& actual, const glm::quat& expected) {
    // q and -q are the same turn.
    if (std::abs(glm::dot(actual, expected)) > 1.0f - 1e-5f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ, dot " << glm::dot(actual, expected);
}

class TransformTest : public SceneFixture {
protected:
    Transform& Make(const char* name, Transform* parent = nullptr) {
        return scene.CreateObject(name, parent).transform();
    }
};

// The order is scale, turn, move: the child's (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 0,
// -2) and moved by (1, 2, 3) to (1, 2, 1). Both turns are about y, so headings add to 120; scales
// multiply per axis.
TEST_F(TransformTest, WorldPlacementComposesTheParentsMoveTurnAndScale) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child", &parent);
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalEulerAngles({0, 30, 0});
    child.SetLocalScale({1, 3, 1});

    // Heading 90 turns the parent's +x onto world -z.
    EXPECT_TRUE(Near(child.position(), {1, 2, 1}));
    EXPECT_TRUE(SameAngles(child.eulerAngles(), {0, 120, 0}));
    EXPECT_TRUE(Near(child.lossyScale(), {2, 6, 2}));
    EXPECT_TRUE(
        Near(child.forward(), {std::sin(glm::radians(120.0f)), 0, std::cos(glm::radians(120.0f))}));
    EXPECT_TRUE(Near(child.TransformPoint({0, 0, 1}), child.position() + 2.0f * child.forward()));
    EXPECT_TRUE(
        Near(child.InverseTransformPoint(child.TransformPoint({0.5f, -1, 4})), {0.5f, -1, 4}));
}

// Runs the parent's placement backwards. World (5, 2, 3) lies (4, 0, 0) from the parent; undoing
// heading 90 gives (0, 0, 4), and dividing by the scale leaves (0, 0, 2). The heading is 45 - 90 =
// -45, read as 315.
TEST_F(TransformTest, SettingWorldPlacementUnderAParentSolvesTheLocalOne) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child", &parent);

    child.SetPosition({5, 2, 3});
    child.SetEulerAngles({0, 45, 0});

    EXPECT_TRUE(Near(child.localPosition(), {0, 0, 2}));
    EXPECT_TRUE(Near(child.position(), {5, 2, 3}));
    EXPECT_TRUE(SameAngles(child.localEulerAngles(), {0, 315, 0}));
    EXPECT_TRUE(SameAngles(child.eulerAngles(), {0, 45, 0}));
}

TEST_F(TransformTest, PointsAgreeWithTheMatricesThroughSkewingParents) {
    // A turned child of a stretched parent is skewed; points must still match the matrices.
    Transform& root = Make("Root");
    // This uneven scale sits above a turned child, so the combined matrix can't be split into one
    // turn and one scale. An inverse built from a world rotation and lossyScale would miss here.
    root.SetLocalPosition({3, -1, 2});
    root.SetLocalEulerAngles({10, 40, 0});
    root.SetLocalScale({1, 3, 0.5f});
    Transform& middle = Make("Middle", &root);
    middle.SetLocalPosition({1, 2, -4});
    middle.SetLocalEulerAngles({0, 0, 35});
    middle.SetLocalScale({2, 1, 1.5f});
    Transform& leaf = Make("Leaf", &middle);
    leaf.SetLocalPosition({-2, 0.5f, 1});
    for (const glm::vec3 local : {glm::vec3(0), glm::vec3(1, 2, 3), glm::vec3(-4, 0.5f, 7)}) {
        const glm::vec3 byMatrix = glm::vec3(leaf.localToWorldMatrix() * glm::vec4(local, 1));
        EXPECT_TRUE(Near(leaf.TransformPoint(local), byMatrix));
        EXPECT_TRUE(Near(leaf.InverseTransformPoint(byMatrix), local));
    }
}

TEST_F(TransformTest, PlacingUnderAFlattenedParentStaysFinite) {
    Transform& parent = Make("Parent");
    // Zero scale has no inverse, and dividing by it would put infinity or NaN into the local
    // position. Only finite numbers are asked for, not particular ones, because every local
    // position lands on the parent's own.
    parent.SetLocalScale({0, 0, 0});
    Transform& child = Make("Child", &parent);
    child.SetPosition({4, 5, 6});
    const glm::vec3 local = child.localPosition();
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
    EXPECT_TRUE(Near(child.position(), {0, 0, 0}))
        << "a flattened parent squeezes the child to its origin";
}

TEST_F(TransformTest, SetParentKeepsEitherTheWorldOrTheLocalPlacement) {
    struct Case {
        bool worldPositionStays;
        glm::vec3 position;
        glm::vec3 euler;
        glm::vec3 scale;
    };
    // With the world placement kept, the child stays at (3, 0, 0). With the local one kept, (3, 0,
    // 0) is doubled, turned to (0, 0, -6) and moved by (1, 0, 0); the heading becomes 90 + 10.
    const Case cases[] = {
        {true, {3, 0, 0}, {0, 10, 0}, {1, 1, 1}},
        {false, {1, 0, -6}, {0, 100, 0}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays ? "world placement stays" : "local placement stays");
        Transform& parent = Make("Parent");
        parent.SetLocalPosition({1, 0, 0});
        parent.SetLocalEulerAngles({0, 90, 0});
        parent.SetLocalScale({2, 2, 2});
        Transform& child = Make("Child");
        child.SetLocalPosition({3, 0, 0});
        child.SetLocalEulerAngles({0, 10, 0});

        child.SetParent(&parent, c.worldPositionStays);

        EXPECT_EQ(child.parent(), &parent);
        EXPECT_TRUE(Near(child.position(), c.position));
        EXPECT_TRUE(SameAngles(child.eulerAngles(), c.euler));
        EXPECT_TRUE(Near(child.lossyScale(), c.scale));

        const glm::vec3 worldBefore = child.position();
        // Without a second argument the world placement is kept, so detaching has to fold the
        // parent's share into the local values: in the second case the local scale goes from 1 to
        // 2.
        child.SetParent(nullptr);
        EXPECT_EQ(child.parent(), nullptr);
        EXPECT_EQ(parent.childCount(), 0u);
        EXPECT_TRUE(Near(child.position(), worldBefore));
        EXPECT_TRUE(Near(child.localScale(), c.scale));
    }
}

TEST_F(TransformTest, LookAtFacesTheTargetWithHeadingZeroAlongPlusZ) {
    struct Case {
        glm::vec3 target;
        glm::vec3 euler;
    };
    // The looker stands at the origin, so the target is also the direction to it. Looking up reads
    // as 315, since a positive x turn tips forward down.
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 0}},    {{5, 0, 0}, {0, 90, 0}},   {{0, 0, -5}, {0, 180, 0}},
        {{-5, 0, 0}, {0, 270, 0}}, {{3, 0, 3}, {0, 45, 0}},   {{0, 5, 5}, {315, 0, 0}},
        {{0, -5, 5}, {45, 0, 0}},  {{4, -4, 0}, {45, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "target " << c.target.x << ", " << c.target.y << ", " << c.target.z);
        Transform& looker = Make("Looker");
        looker.LookAt(c.target);
        EXPECT_TRUE(Near(looker.forward(), glm::normalize(c.target)));
        EXPECT_TRUE(SameAngles(looker.eulerAngles(), c.euler));
        // Upright: the right axis stays level.
        EXPECT_NEAR(looker.right().y, 0.0f, 1e-5f);
        // A level right axis also fits a figure hanging upside down; a positive up rules that out.
        EXPECT_GT(looker.up().y, 0.0f);
    }
}

// Along the vertical, the cross product of world up and the view direction is zero and gives no
// right axis. The heading is then open, so the test asks only for a correct forward and a
// perpendicular right axis of length 1.
TEST_F(TransformTest, LookAtStraightUpOrDownStillFacesTheTarget) {
    for (const glm::vec3 target : {glm::vec3(0, 5, 0), glm::vec3(0, -5, 0)}) {
        SCOPED_TRACE(target.y > 0 ? "up" : "down");
        Transform& looker = Make("Looker");
        looker.LookAt(target);
        EXPECT_TRUE(Near(looker.forward(), glm::normalize(target)));
        EXPECT_NEAR(glm::dot(looker.right(), looker.forward()), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(looker.right()), 1.0f, 1e-5f);
    }
}

// The child looks along world +z. World heading 0 under a parent at 90 needs a local heading of
// -90, read as 270.
TEST_F(TransformTest, LookAtUnderATurnedParentSetsTheWorldHeading) {
    Transform& parent = Make("Parent");
    parent.SetLocalEulerAngles({0, 90, 0});
    Transform& child = Make("Child", &parent);
    child.LookAt(child.position() + glm::vec3(0, 0, 10));
    EXPECT_TRUE(SameAngles(child.eulerAngles(), {0, 0, 0}));
    EXPECT_TRUE(SameAngles(child.localEulerAngles(), {0, 270, 0}));
}

// The direction to the target has length zero, and normalizing it would give NaN, so the call has
// to leave the rotation alone.
TEST_F(TransformTest, LookAtItsOwnPositionLeavesTheTurn) {
    Transform& looker = Make("Looker");
    looker.SetLocalPosition({2, 0, 2});
    looker.SetLocalEulerAngles({0, 30, 0});
    looker.LookAt({2, 0, 2});
    EXPECT_TRUE(SameAngles(looker.eulerAngles(), {0, 30, 0}));
}

TEST_F(TransformTest, EulerTurnsZFirstThenXThenY) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        glm::vec3 right;
    };
    // The cases with two turns tell the orders apart. For (0, 90, 90) the z turn takes right from
    // +x to +y, where the y turn leaves it; with y first it would end on -z.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        // A positive x turn tips the forward axis down.
        {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}},
        {{90, 0, 90}, {0, -1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "euler " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        Transform& t = Make("Turned");
        t.SetLocalEulerAngles(c.euler);
        EXPECT_TRUE(Near(t.forward(), c.forward));
        EXPECT_TRUE(Near(t.right(), c.right));
    }
}

TEST(EulerAngles, ReadBackAsTheSameTurn) {
    struct Case {
        glm::vec3 set;
        glm::vec3 read;
    };
    // x reads back within 90 degrees of level, which is why 120 becomes 60 with half a turn on the
    // other axes. At x = 90 only y - z matters, so 30 and 20 read as 10; at 270 only y + z does,
    // giving 50. At 89 and 271 all three angles still come back.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{350, 45, 0}, {350, 45, 0}},
        {{30, 200, 300}, {30, 200, 300}},
        {{275, 120, 45}, {275, 120, 45}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{0, 750, 0}, {0, 30, 0}},
        // Past straight down the same turn reads with x back in range.
        {{120, 0, 0}, {60, 180, 180}},
        // Straight down or up: y and z turn about one axis and read as y.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{270, 30, 20}, {270, 50, 0}},
        {{89, 30, 20}, {89, 30, 20}},
        {{271, 30, 20}, {271, 30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "euler " << c.set.x << ", " << c.set.y << ", " << c.set.z);
        const glm::quat turn = math::FromEuler(c.set);
        const glm::vec3 read = math::ToEuler(turn);
        EXPECT_TRUE(SameAngles(read, c.read, 0.05f));
        EXPECT_TRUE(SameRotation(math::FromEuler(read), turn));
        // SameAngles takes 360 for 0, so the range needs its own check. Adding 360 to a tiny
        // negative float rounds to exactly 360, which would break it.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
        }
    }
}

TEST_F(TransformTest, ChildrenKeepSiblingOrder) {
    Transform& parent = Make("Parent");
    Transform& a = Make("a", &parent);
    Transform& b = Make("b", &parent);
    Transform& c = Make("c", &parent);
    auto order = [&] {
        std::vector<Transform*> children;
        for (std::size_t i = 0; i < parent.childCount(); ++i)
            children.push_back(parent.GetChild(i));
        return children;
    };
    EXPECT_EQ(order(), (std::vector<Transform*>{&a, &b, &c}));
    EXPECT_EQ(parent.GetChild(3), nullptr);

    c.SetSiblingIndex(0);
    EXPECT_EQ(order(), (std::vector<Transform*>{&c, &a, &b}));
    a.SetAsLastSibling();
    EXPECT_EQ(order(), (std::vector<Transform*>{&c, &b, &a}));
    // An index past the end is clamped to the last place.
    c.SetSiblingIndex(99);
    EXPECT_EQ(order(), (std::vector<Transform*>{&b, &a, &c}));
    EXPECT_EQ(a.GetSiblingIndex(), 1);

    Transform& other = Make("Other");
    Make("o", &other);
    b.SetParent(&other);
    EXPECT_EQ(order(), (std::vector<Transform*>{&a, &c}));
    EXPECT_EQ(other.childCount(), 2u);
    EXPECT_EQ(other.GetChild(1), &b);
}

// The debug build stops at such a call instead (AssertDeathTest).
TEST_F(TransformTest, ParentingThatWouldMakeACycleIsRefusedWithAnErrorInARelease) {
#ifndef NDEBUG
    GTEST_SKIP() << "the debug build stops the program at a cycle";
#endif
    Transform& top = Make("Top");
    Transform& middle = Make("Middle", &top);
    Transform& bottom = Make("Bottom", &middle);

    // A cycle would make a walk up the parents endless. The three calls try a grandchild, the
    // object itself and a direct child.
    top.SetParent(&bottom);
    top.SetParent(&top);
    middle.SetParent(&bottom);

    // Top was refused twice, but this text names Bottom as the wanted parent, so only the first
    // attempt matches it.
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "TRANSFORM: Top: cannot move under itself or its own child Bottom"),
              1);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "TRANSFORM: Middle: cannot move under itself or its own child Bottom"),
              1);
    EXPECT_EQ(top.parent(), nullptr);
    EXPECT_EQ(middle.parent(), &top);
    EXPECT_EQ(bottom.parent(), &middle);
    EXPECT_TRUE(bottom.IsChildOf(top));
    EXPECT_TRUE(top.IsChildOf(top));
    EXPECT_FALSE(top.IsChildOf(bottom));
}

TEST_F(TransformTest, ParentingWithADestroyedObjectIsRefused) {
    GameObject& gone = scene.CreateObject("Gone");
    // The object stays in memory until a frame is stepped, so the calls below may still use the
    // reference. A link made in that span would dangle afterwards, hence the refusal both as a
    // parent and as a child.
    scene.Destroy(gone);
    Transform& crate = Make("Crate");
    crate.SetLocalPosition({1, 0, 0});
    crate.SetParent(&gone.transform());
    GameObject& label = scene.CreateObject("Label", &gone.transform());
    EXPECT_EQ(crate.parent(), nullptr);
    EXPECT_EQ(label.transform().parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "TRANSFORM: Crate: cannot move under destroyed Gone"),
              1);

    Transform& shelf = Make("Shelf");
    gone.transform().SetParent(&shelf);
    EXPECT_EQ(shelf.childCount(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "TRANSFORM: Gone: destroyed, cannot change parent"), 1);

    // The destroyed object is freed; the others must not point at it.
    StepFrames(1);
    EXPECT_TRUE(Near(crate.position(), {1, 0, 0}));
    EXPECT_TRUE(Near(label.transform().position(), {0, 0, 0}));
    EXPECT_EQ(shelf.childCount(), 0u);
}

}  // namespace
}  // namespace engine
