#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "SceneFixture.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/MeshRenderer.h"
#include "platform/desktop/Window.h"
#include "platform/render/LowPolyMesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/RendererBatch.h"
#include "platform/render/RendererShaders.h"
#include "platform/render/ShaderProgram.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// One window for the whole run, as Mesa's driver is best kept loaded; null
// when there is no offscreen OpenGL at all.
const platform::Window* Context() {
    static const platform::Window* window = [] {
        platform::WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.offscreen = true;
        return platform::Window::Open(settings).release();
    }();
    return window;
}

class RendererTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        if (!Context())
            GTEST_SKIP() << "SDL cannot create an offscreen OpenGL 3.3 context: " << SDL_GetError();
        scene.screenSize = {kWidth, kHeight};
        engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        cameraObject.transform().SetPosition({0, 9, -9});
        cameraObject.transform().SetEulerAngles({45, 0, 0});
        camera = &cameraObject.AddComponent<engine::Camera>();
        floor = &AddBox("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
        renderer = std::make_unique<platform::Renderer>();
        ASSERT_TRUE(renderer->ready());
    }

    engine::GameObject& AddBox(const char* name, glm::vec3 center, glm::vec3 size) {
        engine::GameObject& box = scene.CreateObject(name);
        box.transform().SetPosition(center);
        box.AddComponent<engine::MeshRenderer>().size = size;
        return box;
    }

    /// A standing figure-sized block; with an animator it counts as a figure.
    engine::GameObject& AddFigure(glm::vec3 feet) {
        engine::GameObject& figure = scene.CreateObject("Figure");
        figure.transform().SetPosition(feet);
        auto& body = figure.AddComponent<engine::MeshRenderer>();
        body.size = {0.6f, 1.8f, 0.6f};
        body.center = {0, 0.9f, 0};
        figure.AddComponent<engine::Animator>();
        return figure;
    }

    /// Red, green and blue of the pixel showing `world`, in the last frame.
    glm::ivec3 ColorAt(glm::vec3 world) const {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        unsigned char pixel[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(static_cast<int>(screen.x), static_cast<int>(screen.y), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }

    /// Brightness (r + g + b) of the floor's pixel at `world`, in the last frame.
    int BrightnessAt(glm::vec3 world) const {
        const glm::ivec3 color = ColorAt(world);
        return color.r + color.g + color.b;
    }

    /// Brightness of the last frame's pixels in a line of `size` pixels (one
    /// of them 1) from the pixel showing `world`, rightwards or upwards.
    std::vector<int> LineFrom(glm::vec3 world, glm::ivec2 size) const {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        std::vector<unsigned char> rgba(static_cast<std::size_t>(size.x * size.y) * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(static_cast<int>(screen.x), static_cast<int>(screen.y), size.x, size.y,
                     GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<int> line;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            line.push_back(rgba[i] + rgba[i + 1] + rgba[i + 2]);
        return line;
    }

    engine::Camera* camera = nullptr;
    engine::GameObject* floor = nullptr;
    std::unique_ptr<platform::Renderer> renderer;
};

TEST_F(RendererTest, TheSunCastsAFiguresShadowAwayFromItAndItMovesWithTheSun) {
    AddFigure({0, 0, 0});
    const glm::vec3 left{-1.2f, 0, 0};
    const glm::vec3 right{1.2f, 0, 0};

    renderer->SetSunDirection({-1, 1.2f, 0});
    renderer->Render(scene, {kWidth, kHeight});
    const int litLeft = BrightnessAt(left);
    const int shadedRight = BrightnessAt(right);
    EXPECT_LT(shadedRight, litLeft - 60) << "the sun on the left shades the floor on the right";

    renderer->SetSunDirection({1, 1.2f, 0});
    renderer->Render(scene, {kWidth, kHeight});
    EXPECT_LT(BrightnessAt(left), BrightnessAt(right) - 60) << "and from the right, the left";
    EXPECT_NEAR(BrightnessAt(left), shadedRight, 12);
}

TEST_F(RendererTest, AShapeMarkedToCastNoShadowLeavesTheFloorBesideItLit) {
    AddFigure({0, 0, 0}).GetComponent<engine::MeshRenderer>()->castShadows = false;
    renderer->SetSunDirection({-1, 1.2f, 0});
    renderer->Render(scene, {kWidth, kHeight});
    EXPECT_NEAR(BrightnessAt({1.2f, 0, 0}), BrightnessAt({-1.2f, 0, 0}), 12);
}

TEST_F(RendererTest, FloorUnderAFigureIsDarkerThanBesideItWithTheSunOverhead) {
    AddFigure({0, 0, 0});
    renderer->SetSunDirection({0, 1, 0.05f});
    renderer->Render(scene, {kWidth, kHeight});
    // Just in front of the feet, where the camera sees the floor under the figure's edge.
    EXPECT_LT(BrightnessAt({0, 0, -0.4f}), BrightnessAt({2.5f, 0, -0.4f}) - 30);
}

// Shadows fall on whatever stands in them, not only on the floor: the top
// of a crate behind a wall, seen well above the ground, is shaded like the
// floor around it, and an equal crate in the open is not.
TEST_F(RendererTest, ACrateInAWallsShadowIsShadedOnTopAndOneInTheSunIsNot) {
    AddBox("Wall", {-2, 2, 0}, {0.2f, 4, 6});
    AddBox("Shaded crate", {-0.5f, 0.5f, 0}, {1, 1, 1});
    AddBox("Sunlit crate", {3.5f, 0.5f, 0}, {1, 1, 1});
    renderer->SetSunDirection({-1, 1.2f, 0});
    renderer->Render(scene, {kWidth, kHeight});
    const int shadedTop = BrightnessAt({-0.5f, 1, 0});
    EXPECT_LT(shadedTop, BrightnessAt({3.5f, 1, 0}) - 60);
    EXPECT_NEAR(shadedTop, BrightnessAt({0.5f, 0, -1.5f}), 30) << "as dark as the shaded floor";
}

TEST_F(RendererTest, AFiguresEdgeIsOutlinedInADarkShadeAndTheBareFloorIsNot) {
    AddFigure({0, 0, 0});
    renderer->SetSunDirection({0, 1, 0.05f});
    renderer->Render(scene, {kWidth, kHeight});
    // Across the figure at its middle: floor, outline, figure, outline, floor.
    const std::vector<int> across = LineFrom({-0.6f, 0.9f, 0}, {24, 1});
    ASSERT_FALSE(across.empty());
    const int floor = across.front();
    const int figure = across[across.size() / 2];
    const int darkest = *std::min_element(across.begin(), across.end());
    EXPECT_LT(darkest, std::min(floor, figure) * 6 / 10) << "a dark line between floor and figure";

    // Bare floor from near the camera to far away, seen at a slant: no line on it.
    const std::vector<int> floorRow = LineFrom({3, 0, -4}, {1, 80});
    for (std::size_t i = 1; i < floorRow.size(); ++i)
        EXPECT_NEAR(floorRow[i], floorRow[i - 1], 12) << "pixel " << i;
}

// Edges are smoothed: coming from the bare floor towards a turned box, the
// first pixel that is not floor is a blend, lighter than the box's dark
// outline, not the outline itself; the floor far from it stays as drawn.
TEST_F(RendererTest, AnEdgeFadesIntoTheFloorInsteadOfStepping) {
    AddBox("Crate", {0, 1, 0}, {2, 2, 2}).transform().SetEulerAngles({0, 30, 0});
    renderer->SetSunDirection({0, 1, 0.05f});
    renderer->Render(scene, {kWidth, kHeight});
    for (const float height : {0.6f, 1.0f, 1.4f}) {
        SCOPED_TRACE(height);
        const std::vector<int> across = LineFrom({-3, height, 0}, {40, 1});
        ASSERT_FALSE(across.empty());
        const int floor = across.front();
        const int outline = *std::min_element(across.begin(), across.end());
        const auto edge = std::find_if(across.begin(), across.end(),
                                       [&](int brightness) { return brightness < floor - 12; });
        ASSERT_NE(edge, across.end());
        EXPECT_GT(*edge, outline + 12) << "floor " << floor << ", outline " << outline;
        EXPECT_NEAR(across[1], floor, 3);
    }
}

// Tiles are drawn by a program of their own: the floor still shows them in
// two shades, and a tiled crate standing on it is still a shadow caster.
TEST_F(RendererTest, ATiledFloorShowsItsTilesAndATiledCrateStillCastsItsShadow) {
    floor->GetComponent<engine::MeshRenderer>()->tileSize = 2;
    AddBox("Crate", {0, 0.5f, 0}, {1, 1, 1}).GetComponent<engine::MeshRenderer>()->tileSize = 0.5f;
    renderer->SetSunDirection({-1, 1.2f, 0});
    renderer->Render(scene, {kWidth, kHeight});
    // The centres of two neighbouring tiles.
    EXPECT_GT(BrightnessAt({-5, 0, 3}), BrightnessAt({-3, 0, 3}) + 12) << "tiles in two shades";
    EXPECT_LT(BrightnessAt({1.3f, 0, 0}), BrightnessAt({-1.3f, 0, 0}) - 60)
        << "the crate shades the floor away from the sun";
}

// A blended shape keeps the sunlight of what it covers: a white pane of
// glass over the white floor in the sun looks as bright as the floor beside
// it, and one in a wall's shadow as dark as the shaded floor.
TEST_F(RendererTest, AGlassPaneOverTheFloorKeepsItsSunlightOrItsShadow) {
    AddBox("Wall", {-2, 2, 0}, {0.2f, 4, 8});
    auto addPane = [&](glm::vec3 center) {
        auto& pane =
            *AddBox("Pane", center, {1.4f, 0.02f, 1.4f}).GetComponent<engine::MeshRenderer>();
        pane.color = {1, 1, 1, 0.5f};
        pane.castShadows = false;
    };
    addPane({-1, 0.2f, 0});
    addPane({3, 0.2f, 0});
    renderer->SetSunDirection({-1, 1.2f, 0});
    renderer->Render(scene, {kWidth, kHeight});
    EXPECT_NEAR(BrightnessAt({3, 0.21f, 0}), BrightnessAt({3, 0, -2}), 20) << "in the sun";
    EXPECT_NEAR(BrightnessAt({-1, 0.21f, 0}), BrightnessAt({-1, 0, 2}), 20) << "in the shadow";
}

TEST_F(RendererTest, DrawCallsDoNotGrowWithTheNumberOfFigures) {
    AddFigure({0, 0, 0});
    renderer->Render(scene, {kWidth, kHeight});
    const std::size_t one = renderer->drawCallCount();
    for (int i = 0; i < 60; ++i)
        AddFigure({static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10) - 3});
    renderer->Render(scene, {kWidth, kHeight});
    EXPECT_EQ(renderer->drawCallCount(), one);
    EXPECT_GT(renderer->instanceCount(), 60u);
}

// A round shape seen only a few pixels across takes a coarser mesh, which
// the camera cannot tell from the fine one there: what counts is its size
// on the screen, so the same shape in a larger picture is fine again; a
// capsule is the cylinder and end spheres that those shapes alone would be.
TEST_F(RendererTest, RoundShapesSeenSmallTakeFewerCornersAndACapsuleStaysWhole) {
    engine::GameObject& round = scene.CreateObject("Round");
    auto& shape = round.AddComponent<engine::MeshRenderer>();
    // Corners placed for the round alone, at `place`, in a picture `scale` times the window's size.
    auto cornersOf = [&](engine::MeshShape kind, glm::vec3 place, int scale) {
        shape.shape = kind;
        shape.size =
            kind == engine::MeshShape::Capsule ? glm::vec3(0.44f, 1.2f, 0.44f) : glm::vec3(0.44f);
        round.transform().SetPosition(place);
        renderer->Render(scene, {kWidth * scale, kHeight * scale});
        const std::size_t all = renderer->vertexCount();
        round.SetActive(false);
        renderer->Render(scene, {kWidth * scale, kHeight * scale});
        round.SetActive(true);
        return all - renderer->vertexCount();
    };
    // On the camera's axis 4.2 units away, about 13 pixels in radius; on the floor 19 away, 3.
    const glm::vec3 near{0, 6, -6};
    const glm::vec3 far{0, 0.6f, 8};
    using engine::MeshShape;
    for (const MeshShape kind : {MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Capsule}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::size_t fine = cornersOf(kind, near, 1);
        EXPECT_LT(cornersOf(kind, far, 1), fine);
        EXPECT_EQ(cornersOf(kind, far, 4), fine)
            << "the same shape in a picture four times the size";
    }
    for (const glm::vec3 place : {near, far}) {
        SCOPED_TRACE(place.z);
        EXPECT_EQ(
            cornersOf(MeshShape::Capsule, place, 1),
            cornersOf(MeshShape::Cylinder, place, 1) + 2 * cornersOf(MeshShape::Sphere, place, 1));
    }
}

// What each pass is handed of one shape must be what OpenGL's culling
// would have kept: for the camera the triangles turned towards its eye (a
// point: a box off to the side shows that side too), for the sun's pass
// those turned away from the sun. The disc is one-sided, so it tells which way
// round each pass tests.
TEST_F(RendererTest, EachPassIsHandedExactlyTheTrianglesItsCullingWouldKeep) {
    const platform::LowPolyMesh box = platform::LowPolyMesh::Box();
    const platform::LowPolyMesh disc = platform::LowPolyMesh::Disc(8);
    const glm::mat4 unit(1);
    const glm::mat4 aside = glm::translate(unit, {3, 0, 0});
    const glm::mat4 turned =
        glm::scale(glm::rotate(unit, glm::radians(45.0f), {0, 1, 0}), {2, 1, 0.5f});
    const glm::vec3 alongTurnedX = glm::vec3(turned[0]) * 4.0f;
    struct Case {
        const char* what;
        const platform::LowPolyMesh* mesh;
        glm::mat4 model;
        glm::vec3 eye;
        glm::vec3 towardsSun;
        std::size_t camera;
        std::size_t sun;
    };
    const Case cases[] = {
        {"a box seen square on, the sun overhead", &box, unit, {0, 0, -5}, {0, 1, 0}, 2, 2},
        {"a box seen across an edge", &box, unit, {0, 5, -5}, {1, 1, 0}, 4, 4},
        {"a box seen across a corner", &box, unit, {5, 5, -5}, {1, 1, 1}, 6, 6},
        {"a box off to the side of a near eye", &box, aside, {0, 3, 0}, {0, 1, 0}, 4, 2},
        {"a turned, stretched box seen on its end", &box, turned, alongTurnedX, {0, 1, 0}, 2, 2},
        {"an eye inside a box", &box, unit, {0.1f, 0.2f, 0}, {0, 1, 0}, 0, 2},
        {"a disc seen and lit from above", &disc, unit, {0, 5, 0}, {0, 1, 0}, 6, 0},
        {"a disc seen and lit from below", &disc, unit, {0, -5, 0}, {0, -1, 0}, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::RendererBatch batch(*c.mesh);
        batch.Clear(c.eye, glm::normalize(c.towardsSun));
        using Batch = platform::RendererBatch;
        const Batch::Group groups[] = {Batch::kCaster, Batch::kTiledCaster, Batch::kTiledFlat,
                                       Batch::kFlat};
        for (const Batch::Group group : groups)
            batch.Add(group, c.model, {1, 1, 1, 1});
        for (const Batch::Group group : groups) {
            SCOPED_TRACE(group);
            EXPECT_EQ(batch.TriangleCount(Batch::kCameraPass, group, group), c.camera);
            EXPECT_EQ(batch.TriangleCount(Batch::kSunPass, group, group),
                      Batch::Casts(group) ? c.sun : 0u)
                << "what casts no shadow never reaches the sun's pass";
        }
    }
}

// Were the wrong side of a box handed on, its far faces and what lies
// inside it would show through where its near faces belong.
TEST_F(RendererTest, ABoxHidesWhatIsInsideItAndShowsTheFacesTheCameraSees) {
    AddBox("Outer", {0, 1, 0}, {2, 2, 2}).GetComponent<engine::MeshRenderer>()->color = {0.9f, 0.1f,
                                                                                         0.1f, 1};
    AddBox("Inner", {0, 1, 0}, {1, 1, 1}).GetComponent<engine::MeshRenderer>()->color = {0.1f, 0.1f,
                                                                                         0.9f, 1};
    renderer->Render(scene, {kWidth, kHeight});
    for (const glm::vec3 onFace : {glm::vec3(0, 1, -1), glm::vec3(0, 2, 0)}) {
        const glm::ivec3 color = ColorAt(onFace);
        EXPECT_GT(color.r, color.b + 60) << "the outer box's front and top at " << onFace.y;
    }
}

// The renderer keeps a flat list of what it draws and walks the tree again
// only when the tree changed: each kind of change must show in the very
// next frame, and a freed object must never be read (the sanitizers watch).
TEST_F(RendererTest, EveryChangeOfTheTreeShowsInTheNextFrame) {
    engine::GameObject& group = AddBox("Group", {-3, 0.5f, 0}, {1, 1, 1});
    engine::GameObject& hidden = scene.CreateObject("Hidden");
    hidden.SetActive(false);
    engine::GameObject& gone = AddBox("Gone", {3, 0.5f, 0}, {1, 1, 1});
    engine::GameObject& moved = AddBox("Moved", {0, 0.5f, 2}, {1, 1, 1});
    engine::GameObject& figure = AddFigure({0, 0, 0});
    auto shapeOf = [](engine::GameObject& object) {
        return object.GetComponent<engine::MeshRenderer>();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        int shapes;
        // Contact shadows come and go with figures: -1 fewer, +1 more.
        int contactShadows;
    };
    const Case cases[] = {
        {"an object created",
         [&] {
             AddBox("New", {1, 0.5f, 1}, {1, 1, 1});
         },
         1, 0},
        {"a child created",
         [&] {
             scene.CreateObject("Child", &group.transform())
                 .AddComponent<engine::MeshRenderer>()
                 .size = glm::vec3(0.5f);
         },
         1, 0},
        {"a shape added", [&] { group.AddComponent<engine::MeshRenderer>(); }, 1, 0},
        {"a shape switched off", [&] { shapeOf(group)->SetEnabled(false); }, -1, 0},
        {"a shape switched on", [&] { shapeOf(group)->SetEnabled(true); }, 1, 0},
        {"an object switched off", [&] { group.SetActive(false); }, -3, 0},
        {"an object switched on", [&] { group.SetActive(true); }, 3, 0},
        {"moved under a switched-off parent",
         [&] { moved.transform().SetParent(&hidden.transform()); }, -1, 0},
        {"moved back to the top level", [&] { moved.transform().SetParent(nullptr); }, 1, 0},
        {"destroyed", [&] { scene.Destroy(gone); }, -1, 0},
        {"freed at the end of the frame", [&] { StepFrames(1); }, 0, 0},
        {"an interface layer added", [&] { group.AddComponent<engine::Canvas>(); }, -3, 0},
        {"an animator switched off",
         [&] { figure.GetComponent<engine::Animator>()->SetEnabled(false); }, 0, -1},
        {"an animator added", [&] { moved.AddComponent<engine::Animator>(); }, 0, 1},
    };
    renderer->Render(scene, {kWidth, kHeight});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shapes = static_cast<int>(renderer->instanceCount());
        const auto corners = static_cast<long>(renderer->vertexCount());
        c.change();
        renderer->Render(scene, {kWidth, kHeight});
        EXPECT_EQ(static_cast<int>(renderer->instanceCount()), shapes + c.shapes);
        if (c.shapes == 0) {
            const long moreCorners = static_cast<long>(renderer->vertexCount()) - corners;
            EXPECT_EQ((moreCorners > 0) - (moreCorners < 0), c.contactShadows);
        }
    }
}

// Shapes are drawn in the tree's order; of two in the same place, the one
// drawn later shows.
TEST_F(RendererTest, SiblingsMovedAmongThemselvesAreDrawnInTheirNewOrder) {
    engine::GameObject& parent = scene.CreateObject("Parent");
    for (const engine::Color color :
         {engine::Color{0.9f, 0.1f, 0.1f, 1}, engine::Color{0.1f, 0.1f, 0.9f, 1}}) {
        engine::GameObject& box = scene.CreateObject("Box", &parent.transform());
        box.transform().SetLocalPosition({0, 1, 0});
        auto& shape = box.AddComponent<engine::MeshRenderer>();
        shape.size = glm::vec3(2);
        shape.color = color;
    }
    renderer->Render(scene, {kWidth, kHeight});
    const glm::ivec3 blueLast = ColorAt({0, 2, 0});
    EXPECT_GT(blueLast.b, blueLast.r + 60);

    parent.transform().GetChild(0)->SetAsLastSibling();
    renderer->Render(scene, {kWidth, kHeight});
    const glm::ivec3 redLast = ColorAt({0, 2, 0});
    EXPECT_GT(redLast.r, redLast.b + 60);
}

// A scene made where another was freed must not be taken for it.
TEST_F(RendererTest, ASceneMadeAfterAnotherWasFreedIsDrawnAsItsOwn) {
    std::size_t shapes = 0;
    for (int boxes = 1; boxes <= 3; ++boxes) {
        auto other = std::make_unique<engine::Scene>();
        engine::GameObject& cameraObject = other->CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        cameraObject.AddComponent<engine::Camera>();
        for (int i = 0; i < boxes; ++i)
            other->CreateObject("Box").AddComponent<engine::MeshRenderer>();
        renderer->Render(*other, {kWidth, kHeight});
        EXPECT_EQ(renderer->instanceCount(), static_cast<std::size_t>(boxes));
        shapes = renderer->instanceCount();
    }
    renderer->Render(scene, {kWidth, kHeight});
    EXPECT_NE(renderer->instanceCount(), shapes);
    EXPECT_EQ(renderer->instanceCount(), 1u) << "the fixture's floor alone";
}

// A phone or browser build would compile the same text under GLSL ES 3.00.
TEST_F(RendererTest, EveryShaderCompilesAsDesktopGlslAndAsGlslEs) {
    const bool esAvailable = epoxy_has_gl_extension("GL_ARB_ES3_compatibility");
    for (const platform::ShaderSource& source : platform::RendererShaders()) {
        SCOPED_TRACE(source.name);
        EXPECT_TRUE(platform::ShaderProgram(source, platform::GlslDialect::desktop330).valid());
        if (esAvailable) {
            EXPECT_TRUE(platform::ShaderProgram(source, platform::GlslDialect::es300).valid());
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "RENDER"), 0);
    if (!esAvailable)
        GTEST_SKIP() << "this OpenGL cannot compile GLSL ES 3.00";
}

}  // namespace
