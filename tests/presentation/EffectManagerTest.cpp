/*
 * Checks the colour change that blends a floor, a circle and the camera background towards a
 * colour picked from numbered palettes. A request selects a palette and steps a shared index; each
 * later frame moves the three pieces in a fixed order and ends the change once the floor has
 * reached its target. The tests either use one long frame to land at once or step short frames to
 * watch the blend itself.
 */
#include "presentation/EffectManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"

namespace {

using engine::Color;
using shopfloor::EffectManager;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
// The half alpha is deliberate in effect: it shows that alpha is blended on the floor and circle,
// while the background stays opaque.
constexpr Color kBlue{0, 0, 1, 0.5f};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kSceneFloor{0.9f, 0.9f, 0.8f, 1};
constexpr Color kSceneCircle{1, 1, 1, 1};
constexpr Color kSceneSky{0.55f, 0.78f, 0.95f, 1};

/// Counts the restarts of the particle object.
class Restarts : public engine::Component {
public:
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class EffectManagerTest : public testing_support::SceneFixture {
protected:
    EffectManagerTest() {
        scene.Build([&] {
            floor = &scene.CreateObject("Floor").AddComponent<engine::MeshRenderer>();
            floor->color = kSceneFloor;
            circle = &scene.CreateObject("Circle").AddComponent<engine::Image>();
            circle->color = kSceneCircle;
            camera = &scene.CreateObject("Camera").AddComponent<engine::Camera>();
            camera->backgroundColor = kSceneSky;
            particles = &scene.CreateObject("Particles");
            restarts = &particles->AddComponent<Restarts>();
            effect = &scene.CreateObject("Effects").AddComponent<EffectManager>();
            // The pieces are assigned within the build callback, together with palettes of
            // different lengths: Map1 has three colours to step through, while randomColorList has
            // one, which an index left over from Map1 can overshoot.
            effect->floorMesh = floor;
            effect->crricle = circle;
            effect->cam = camera;
            effect->partc = particles;
            effect->randomColorList = {kGrey};
            effect->Map1 = {kRed, kGreen, kBlue};
            effect->Map2 = {kGreen};
            effect->Map3 = {kBlue};
            effect->Map4 = {kRed};
            effect->Map5 = {kRed, kGrey};
            effect->Map6 = {kGreen, kGrey};
            effect->Map7 = {kBlue, kGrey};
            effect->Map8 = {kGrey, kRed};
        });
    }

    /// Runs frames until the change ends; the frames it took, or -1 after 10 s.
    int FramesToFinish() {
        // At 120 frames a second, 1200 frames are the 10 s limit. The limit keeps a change that
        // cannot finish from hanging the test.
        for (int frame = 1; frame <= 1200; ++frame) {
            StepFrames(1);
            if (!effect->changing())
                return frame;
        }
        return -1;
    }

    engine::MeshRenderer* floor = nullptr;
    engine::Image* circle = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* particles = nullptr;
    Restarts* restarts = nullptr;
    EffectManager* effect = nullptr;
};

// Squared distance over all four channels. The bound of 1e-10 used with it therefore means a
// distance of 1e-5.
float Distance2(const Color& a, const Color& b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b) +
           (a.a - b.a) * (a.a - b.a);
}

void ExpectColour(const Color& actual, const Color& expected, const std::string& what = "") {
    EXPECT_LT(Distance2(actual, expected), 1e-10f) << what << ": (" << actual.r << ", " << actual.g
                                                   << ", " << actual.b << ", " << actual.a << ")";
}

TEST_F(EffectManagerTest, NothingChangesBeforeTheFirstRequest) {
    EXPECT_EQ(EffectManager::instance, effect);
    StepSeconds(1);
    EXPECT_FALSE(effect->changing());
    EXPECT_EQ(floor->color, kSceneFloor);
    EXPECT_EQ(circle->color, kSceneCircle);
    EXPECT_EQ(camera->backgroundColor, kSceneSky);
}

TEST_F(EffectManagerTest, PaletteNumbersPickTheirPalettes) {
    // One colour per palette: palette number n holds the colour with red n / 10.
    auto number = [](int n) { return Color{0.1f * static_cast<float>(n), 0, 0, 1}; };
    // The order is not that of the names: number 1 is the random list, 2 is Map4, 3 is Map3, 4 is
    // Map1 and 5 is Map2, and from 6 on the numbers run in step with Map5 to Map8.
    EffectManager::Palette* byNumber[] = {&effect->randomColorList,
                                          &effect->Map4,
                                          &effect->Map3,
                                          &effect->Map1,
                                          &effect->Map2,
                                          &effect->Map5,
                                          &effect->Map6,
                                          &effect->Map7,
                                          &effect->Map8};
    // With one colour in each palette the stepped index comes back to 0 on each request, so only
    // the choice of palette can affect the result.
    for (int n = 1; n <= 9; ++n)
        *byNumber[n - 1] = {number(n)};
    for (int map = 1; map <= 9; ++map) {
        effect->RandomOneColor(map);
        // A step of 1/6.6 s or more lands on the target in one frame.
        scene.Tick(0.2f);
        ExpectColour(floor->color, number(map), "palette " + std::to_string(map));
    }
}

TEST_F(EffectManagerTest, FirstRequestTakesTheLastColourThenStepsRound) {
    // The first request on a palette of three uses index 2, blue. The next makes 3, which wraps to
    // 3 - 3 = 0, red, and then 1, green.
    const std::vector<Color> expected{kBlue, kRed, kGreen, kBlue, kRed};
    for (const Color& target : expected) {
        effect->RandomOneColor(4);
        // The blend factor is 0.2 * 6.6 = 1.32, which is limited to 1, so the colours land on the
        // target instead of passing it.
        scene.Tick(0.2f);
        ExpectColour(floor->color, target, "floor");
        ExpectColour(circle->color, target, "circle");
        const Color shade{0.4f * target.r, 0.4f * target.g, 0.4f * target.b, 1};
        ExpectColour(camera->backgroundColor, shade, "the background, always opaque");
        EXPECT_FALSE(effect->changing());
    }
}

TEST_F(EffectManagerTest, OtherNumbersKeepThePaletteButStillStep) {
    effect->RandomOneColor(4);  // Map1, its last colour
    // An unknown number still advances the index, here from 2 to 0, within the palette chosen
    // before. No frame runs between the two requests, so blue is replaced before it is blended in.
    effect->RandomOneColor(0);
    scene.Tick(0.2f);
    ExpectColour(floor->color, kRed);
    effect->RandomOneColor(10);
    scene.Tick(0.2f);
    ExpectColour(floor->color, kGreen);
}

TEST_F(EffectManagerTest, BlendsConvergeOnRealTimeAndStopOnTheFloor) {
    // Game time stands still here, so any movement has to come from unscaled time.
    scene.time.timeScale = 0;
    effect->RandomOneColor(4);
    StepFrames(1);
    // One frame at 120 fps moves each colour by 6.6/120 of the way.
    const float t = kDt * 6.6f;
    EXPECT_NEAR(floor->color.r, kSceneFloor.r + (kBlue.r - kSceneFloor.r) * t, 1e-6f);
    EXPECT_NEAR(floor->color.a, kSceneFloor.a + (kBlue.a - kSceneFloor.a) * t, 1e-6f);
    // The background aims at 0.4 of the target colour, which makes its blue 0.4 rather than 1.
    EXPECT_NEAR(camera->backgroundColor.b, kSceneSky.b + (0.4f - kSceneSky.b) * t, 1e-6f);

    float before = Distance2(floor->color, kBlue);
    StepFrames(10);
    EXPECT_LT(Distance2(floor->color, kBlue), before);
    EXPECT_TRUE(effect->changing());
    // Each frame leaves 1 - 6.6 / 120 = 0.945 of the distance. From about 1.4 down to 1e-5 takes
    // roughly 210 frames, well within the limit.
    const int frames = FramesToFinish();
    ASSERT_GT(frames, 0) << "the floor reaches its target";
    EXPECT_LT(Distance2(floor->color, kBlue), 1e-10f);

    const Color floorAtEnd = floor->color;
    // The circle starts a little further from blue than the floor does and the floor decides the
    // end, so the circle may stop slightly short. The test asks that it stays put, not that it
    // matches the target exactly.
    const Color circleAtEnd = circle->color;
    StepFrames(120);
    EXPECT_EQ(floor->color, floorAtEnd);
    EXPECT_EQ(circle->color, circleAtEnd) << "idle: nothing blends any more";
}

TEST_F(EffectManagerTest, NewRequestRetargetsFromThePresentColours) {
    effect->RandomOneColor(4);
    StepFrames(5);
    const Color midway = floor->color;
    effect->RandomOneColor(4);  // now red
    StepFrames(1);
    // The step is measured from the half-blended colour, so a new request causes no jump back to
    // the scene's colour.
    EXPECT_NEAR(floor->color.r, midway.r + (kRed.r - midway.r) * kDt * 6.6f, 1e-6f);
    EXPECT_GT(FramesToFinish(), 0);
    EXPECT_LT(Distance2(floor->color, kRed), 1e-10f);
}

TEST_F(EffectManagerTest, IndexOutsideAShorterPaletteWaitsForALaterRequest) {
    effect->RandomOneColor(4);  // index 2 of Map1
    scene.Tick(0.2f);
    // The wrap subtracts the palette's length once only. Index 2 is not a valid position in a list
    // of one, so no piece moves and the change stays pending until a later request yields a usable
    // index.
    effect->RandomOneColor(1);  // 3 - 1 = 2: still outside the one-colour palette
    const Color before = floor->color;
    StepFrames(30);
    EXPECT_TRUE(effect->changing());
    EXPECT_EQ(floor->color, before);
    effect->RandomOneColor(4);  // 3 - 3 = 0: red
    scene.Tick(0.2f);
    ExpectColour(floor->color, kRed);
    EXPECT_FALSE(effect->changing());
}

TEST_F(EffectManagerTest, MissingPiecesStopTheRestOfTheStep) {
    // The step handles the floor, then the circle, then the background, and stops at the first
    // missing piece. The check for the end comes after them, so the change stays open even though
    // the floor has already arrived.
    effect->crricle = nullptr;
    effect->RandomOneColor(4);
    scene.Tick(0.2f);
    ExpectColour(floor->color, kBlue, "the floor comes before the circle");
    EXPECT_EQ(camera->backgroundColor, kSceneSky);
    EXPECT_TRUE(effect->changing()) << "tried again every frame";

    effect->crricle = circle;
    scene.Tick(0.2f);
    EXPECT_FALSE(effect->changing());
    ExpectColour(circle->color, kBlue);

    // With the floor gone the step stops at its first piece, so the circle keeps its blue although
    // the request asked for red.
    scene.Destroy(floor->gameObject());
    effect->RandomOneColor(4);
    StepFrames(3);
    EXPECT_TRUE(effect->changing());
    ExpectColour(circle->color, kBlue);
}

TEST_F(EffectManagerTest, ShowPartRestartsTheParticles) {
    // The build itself enables the object once; the restart then adds one disable and one enable
    // and leaves it active.
    ASSERT_EQ(restarts->enables, 1);
    effect->ShowPart();
    EXPECT_EQ(restarts->disables, 1);
    EXPECT_EQ(restarts->enables, 2);
    EXPECT_TRUE(particles->activeSelf());
}

}  // namespace
