/*
 * Checks the projection from world to screen, the camera's axes and the choice of the main camera.
 * MakeCamera places and aims an object before it adds the Camera, and the tests compare
 * WorldToScreenPoint with values worked out by hand or from the camera's own axes and field of
 * view. Expected pixels assume a screen of 1280 by 720 unless a test sets scene.screenSize.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "SceneFixture.h"
#include "engine/Camera.h"
#include "engine/Scene.h"

namespace engine {
namespace {

using testing_support::SceneFixture;

class CameraTest : public SceneFixture {
protected:
    /// A camera at `position` looking at `target`.
    Camera& MakeCamera(const glm::vec3& position, const glm::vec3& target,
                       const char* tag = "MainCamera") {
        GameObject& object = scene.CreateObject("Camera");
        object.tag = tag;
        object.transform().SetPosition(position);
        object.transform().LookAt(target);
        return object.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, CentreOfViewMapsToTheViewportCentre) {
    Camera& camera = MakeCamera({0, 5, -10}, {0, 0, 0});
    const glm::vec3 screen = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(screen.x, 640.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 360.0f, 1e-3f);
    // The z of a screen point is the depth along the view direction: from (0, 5, -10) to the
    // origin it is sqrt(25 + 100), about 11.18.
    EXPECT_NEAR(screen.z, std::sqrt(125.0f), 1e-4f);

    // An existing camera follows a resize without being told: the centre moves to (400, 300).
    scene.screenSize = {800, 600};
    const glm::vec3 resized = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(resized.x, 400.0f, 1e-3f);
    EXPECT_NEAR(resized.y, 300.0f, 1e-3f);
}

TEST_F(CameraTest, ScreenOriginIsBottomLeftAndTheViewEdgesAreTheViewportEdges) {
    Camera& camera = MakeCamera({0, 5, -10}, {0, 0, 0});
    const float distance = 10;
    const glm::vec3 ahead = camera.viewPosition() + distance * camera.forward();
    // fieldOfView is the full vertical angle in degrees, so half of it spans from the centre to
    // the top edge; the width follows from the aspect ratio of 1280 to 720.
    const float halfHeight = distance * std::tan(glm::radians(camera.fieldOfView / 2));
    const float halfWidth = halfHeight * 1280.0f / 720.0f;
    struct Case {
        const char* where;
        glm::vec3 world;
        glm::vec2 screen;
    };
    const Case cases[] = {
        {"top edge", ahead + halfHeight * camera.up(), {640, 720}},
        {"bottom edge", ahead - halfHeight * camera.up(), {640, 0}},
        {"right edge", ahead + halfWidth * camera.right(), {1280, 360}},
        {"left edge", ahead - halfWidth * camera.right(), {0, 360}},
        {"a quarter right and up",
         ahead + 0.5f * halfWidth * camera.right() + 0.5f * halfHeight * camera.up(),
         {960, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const glm::vec3 screen = camera.WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 0.05f);
        EXPECT_NEAR(screen.y, c.screen.y, 0.05f);
        EXPECT_NEAR(screen.z, distance, 1e-3f);
    }
}

TEST_F(CameraTest, AxesFollowTheCamerasHeading) {
    Camera& camera = MakeCamera({0, 0, 0}, {10, 0, 0});
    EXPECT_LT(glm::length(camera.forward() - glm::vec3(1, 0, 0)), 1e-5f);
    // right is the cross product of up and forward: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    EXPECT_LT(glm::length(camera.right() - glm::vec3(0, 0, -1)), 1e-5f);
    // World +x is ahead; world -z is to the right of the screen.
    EXPECT_GT(camera.WorldToScreenPoint({10, 0, -1}).x, 640.0f);
}

TEST_F(CameraTest, OffsetMovesTheViewInTheCamerasOwnAxes) {
    Camera& camera = MakeCamera({0, 0, 0}, {10, 0, 0});
    camera.gameObject().AddComponent<CameraOffset>().m_Offset = {1, 0, -2};
    // One unit along right (0, 0, -1) and minus two along forward (1, 0, 0) add up to (-2, 0, -1).
    EXPECT_LT(glm::length(camera.viewPosition() - glm::vec3(-2, 0, -1)), 1e-5f);
    const glm::vec3 screen = camera.WorldToScreenPoint(camera.viewPosition() + camera.forward());
    EXPECT_NEAR(screen.x, 640.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 360.0f, 1e-3f);
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneElseTheFirstActive) {
    EXPECT_EQ(scene.mainCamera(), nullptr);
    Camera& plain = MakeCamera({0, 0, 0}, {0, 0, 1}, "Untagged");
    EXPECT_EQ(scene.mainCamera(), &plain);

    // Created second, so it can win only by its tag.
    Camera& tagged = MakeCamera({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(scene.mainCamera(), &tagged);

    tagged.gameObject().SetActive(false);
    EXPECT_EQ(scene.mainCamera(), &plain);
    plain.SetEnabled(false);
    EXPECT_EQ(scene.mainCamera(), nullptr);
}

}  // namespace
}  // namespace engine
