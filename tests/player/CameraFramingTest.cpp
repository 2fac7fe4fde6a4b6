#include "player/CameraFraming.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "SceneFixture.h"
#include "engine/Camera.h"
#include "player/CameraFollow.h"

namespace {

using shopfloor::CameraFraming;

constexpr glm::vec2 kLow{-30, -30};
constexpr glm::vec2 kHigh{30, 30};

/// A figure, the point the camera frames and a camera trailing that point,
/// pitched down at the floor from behind, as in the shop.
class CameraFramingTest : public testing_support::SceneFixture {
protected:
    void Create(glm::vec3 figureAt) {
        scene.Build([&] {
            figure = &scene.CreateObject("Figure");
            figure->transform().SetPosition(figureAt);
            engine::GameObject& point = scene.CreateObject("Focus");
            point.transform().SetPosition(figureAt);
            focus = &point.AddComponent<CameraFraming>();
            focus->figure = figure->transform();
            focus->boundsMin = kLow;
            focus->boundsMax = kHigh;
            engine::GameObject& cameraObject = scene.CreateObject("Camera");
            cameraObject.tag = "MainCamera";
            cameraObject.transform().SetPosition(figureAt);
            cameraObject.transform().SetEulerAngles({40, 0, 0});
            camera = &cameraObject.AddComponent<engine::Camera>();
            camera->fieldOfView = 30;
            cameraObject.AddComponent<engine::CameraOffset>().m_Offset = {0, 0, -30};
            cameraObject.AddComponent<shopfloor::CameraFollow>().target = point.transform();
            focus->view = *camera;
        });
    }

    /// Where the ray through the screen point (x, y) in -1..1 meets the floor.
    glm::vec3 SeenAt(float x, float y) const {
        const float tanHalf = std::tan(glm::radians(camera->fieldOfView) / 2);
        const float aspect = scene.screenSize.x / scene.screenSize.y;
        const glm::vec3 ray =
            glm::normalize(camera->forward() + camera->right() * (x * tanHalf * aspect) +
                           camera->up() * (y * tanHalf));
        const glm::vec3 from = camera->viewPosition();
        return from + ray * (-from.y / ray.y);
    }

    engine::GameObject* figure = nullptr;
    CameraFraming* focus = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(CameraFramingTest, TheCameraFramesTheFigureAndLeansTowardsTheGoalAtMostSoFar) {
    Create({0, 0, 0});
    focus->boundsMin = {-1000, -1000};
    focus->boundsMax = {1000, 1000};
    StepSeconds(3);
    EXPECT_NEAR(glm::distance(focus->transform().position(), glm::vec3(0)), 0, 0.01f);
    const glm::vec3 centre = SeenAt(0, 0);
    EXPECT_NEAR(centre.x, 0, 0.05f);
    EXPECT_NEAR(centre.z, 0, 0.05f);

    focus->goal = glm::vec3(5, 0, 0);
    StepSeconds(3);
    EXPECT_NEAR(focus->transform().position().x, 5 * focus->goalLean, 0.05f);
    focus->goal = glm::vec3(-100, 0, 0);
    StepSeconds(3);
    EXPECT_NEAR(focus->transform().position().x, -focus->maxLean, 0.05f);
}

// The shop is larger than the picture: near its corners the view stops at
// its edges and the figure moves off the middle of the picture.
TEST_F(CameraFramingTest, AtTheShopsCornersTheViewStaysInside) {
    for (const glm::vec3 corner : {glm::vec3(-26, 0, -26), glm::vec3(26, 0, -26),
                                   glm::vec3(-26, 0, 26), glm::vec3(26, 0, 26)}) {
        SCOPED_TRACE(corner.x + corner.z);
        Create(corner);
        StepSeconds(3);
        for (const glm::vec2 screen : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 0),
                                       glm::vec2(1, 0), glm::vec2(0, 1)}) {
            const glm::vec3 seen = SeenAt(screen.x, screen.y);
            EXPECT_GE(seen.x, kLow.x - 0.05f);
            EXPECT_LE(seen.x, kHigh.x + 0.05f);
            EXPECT_GE(seen.z, kLow.y - 0.05f);
            EXPECT_LE(seen.z, kHigh.y + 0.05f);
        }
        const glm::vec3 shown = camera->WorldToScreenPoint(corner);
        EXPECT_GT(std::abs(shown.x - scene.screenSize.x / 2), scene.screenSize.x / 5);
        scene.Destroy(*figure);
        StepFrames(1);
    }
}

// Where the shop is narrower than the picture, the figure wins.
TEST_F(CameraFramingTest, InANarrowShopTheFigureStaysWellInsideThePicture) {
    Create({-9, 0, -9});
    focus->boundsMin = {-10, -10};
    focus->boundsMax = {10, 10};
    StepSeconds(3);
    const glm::vec3 shown = camera->WorldToScreenPoint(figure->transform().position());
    EXPECT_GT(shown.x, scene.screenSize.x * 0.1f);
    EXPECT_GT(shown.y, scene.screenSize.y * 0.1f);
}

// A phone held upright: the camera pulls back until the picture shows the
// least width asked for across its middle; a wide picture keeps its depth.
TEST_F(CameraFramingTest, ANarrowPictureIsPulledBackToShowTheLeastWidth) {
    struct Case {
        glm::vec2 screen;
        float offsetDepth;
    };
    // 30 units away, a 1280x720 picture is 33.7 units wide; an upright one 10.7.
    for (const Case c : {Case{{720, 1280}, -22 / (2 * std::tan(glm::radians(15.0f)) * 0.5625f)},
                         Case{{1280, 720}, -30}}) {
        SCOPED_TRACE(c.screen.x);
        scene.screenSize = c.screen;
        Create({0, 0, 0});
        focus->minimumWidth = 22;
        StepSeconds(1);
        EXPECT_NEAR(camera->GetComponent<engine::CameraOffset>()->m_Offset.z, c.offsetDepth, 0.01f);
        EXPECT_GE(glm::distance(SeenAt(-1, 0), SeenAt(1, 0)), 21.9f);
        scene.Destroy(*figure);
        StepFrames(1);
    }
}

// A phone held upright, its camera pulled back, sees deeper than a small
// shop, up to the floor far off at the top of the picture: the picture is
// centred on the shop, showing as much ground beyond its back edge as
// beyond its front.
TEST_F(CameraFramingTest, APictureDeeperThanTheShopIsCentredOnIt) {
    scene.screenSize = {720, 1280};
    Create({0, 0, 0});
    focus->boundsMin = {-10, -10};
    focus->boundsMax = {10, 10};
    focus->minimumWidth = 22;
    StepSeconds(3);
    const float beyondBack = SeenAt(0, 1).z - 10;
    const float beyondFront = -10 - SeenAt(0, -1).z;
    EXPECT_GT(beyondBack, 0);
    EXPECT_NEAR(beyondBack, beyondFront, 0.5f);
}

}  // namespace
