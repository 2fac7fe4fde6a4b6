/*
 * Renders a small scene through an offscreen OpenGL window into PNG files and checks the pixels
 * read back from them. The fixture builds a camera, two boxes and an interface with a label and a
 * half-filled gauge, and tests add faces or texts before taking the picture. Boxes are looked up
 * where the camera projects them and interface elements at their own positions, both in screen
 * points counted from the bottom left, which the PNG reader turns into image rows. One window is
 * kept open across the tests, and without it they are skipped.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "SceneFixture.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Text.h"
#include "platform/desktop/Window.h"
#include "platform/desktop/WindowedRun.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
const engine::Color kBackground{0.2f, 0.3f, 0.9f, 1};

struct Pixel {
    int r, g, b;
};

/// A decoded PNG, read by screen point (origin bottom-left) like the game's interface.
class Png {
public:
    // Asks for three channels whatever the file holds, so a pixel is always three bytes; channels_
    // receives the file's own count and must not be used as the stride.
    explicit Png(const std::string& path)
        : data_(stbi_load(path.c_str(), &width_, &height_, &channels_, 3), stbi_image_free) {}

    // Has to be checked before reading pixels: after a failed load there is no data and the size
    // is 0 by 0.
    bool loaded() const { return data_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Points outside the picture are clamped to its nearest edge pixel.
    Pixel AtScreen(float x, float y) const {
        const int column = std::clamp(static_cast<int>(x), 0, width_ - 1);
        // PNG rows run from the top down, so y is flipped: in a picture 360 high, y = 320 is row
        // 359 - 320 = 39.
        const int row = std::clamp(height_ - 1 - static_cast<int>(y), 0, height_ - 1);
        const unsigned char* p = data_.get() + (row * width_ + column) * 3;
        return {p[0], p[1], p[2]};
    }

    /// Pixels inside the screen rectangle centred on (x, y) that `match` accepts.
    template <class Match>
    int CountAround(float x, float y, float halfWidth, float halfHeight, Match match) const {
        // Both ends of each range are included, so half sizes of 70 and 20 test 141 * 41 points.
        // Where the rectangle leaves the picture, clamping counts edge pixels repeatedly.
        int count = 0;
        for (float py = y - halfHeight; py <= y + halfHeight; py += 1) {
            for (float px = x - halfWidth; px <= x + halfWidth; px += 1) {
                if (match(AtScreen(px, py)))
                    ++count;
            }
        }
        return count;
    }

private:
    // The sizes are declared before data_ because members are initialised in this order: stbi_load
    // writes them while data_ is being set up, and zeros assigned later would wipe out the result.
    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data_;
};

// kBackground in bytes: 0.2, 0.3 and 0.9 times 255 give about 51, 77 and 230, with up to 5 allowed
// either way for rounding.
bool IsBackground(Pixel p) {
    return std::abs(p.r - 51) < 6 && std::abs(p.g - 77) < 6 && std::abs(p.b - 230) < 6;
}
// Strict enough on blue that label pixels blended heavily with the blue background are not
// counted.
bool IsYellow(Pixel p) {
    return p.r > 200 && p.g > 200 && p.b < 90;
}
bool IsMagenta(Pixel p) {
    return p.r > 200 && p.g < 60 && p.b > 200;
}

// Mesa's llvmpipe leaks a little while it starts and unloads itself with the
// last window, which leaves its memory unexplained to the leak checker. One
// window held for the whole run keeps the driver loaded; null when there is
// no offscreen OpenGL at all.
const platform::Window* DriverKeeper() {
    static const platform::Window* window = [] {
        platform::WindowSettings settings;
        settings.width = 16;
        settings.height = 16;
        settings.offscreen = true;
        // Released from its owner so that no destructor closes it at exit. A null result is kept
        // as well, so a failed attempt is not repeated for each test.
        return platform::Window::Open(settings).release();
    }();
    return window;
}

class OffscreenRenderTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests need no check of their
        // own.
        if (!DriverKeeper()) {
            GTEST_SKIP() << "SDL cannot create an offscreen OpenGL 3.3 context: " << SDL_GetError();
        }
        // Set before anything is projected: the tests compare WorldToScreenPoint's results with
        // pixels of a picture this size.
        scene.screenSize = {kWidth, kHeight};

        // A camera ten units behind the origin, looking along +z.
        engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        cameraObject.transform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->backgroundColor = kBackground;

        red = &AddBox("Right box", {3, 0, 0}, engine::Color::Red());
        green = &AddBox("Upper left box", {-3, 2, 0}, {0, 1, 0, 1});

        engine::GameObject& root = scene.CreateObject("Canvas");
        // AddFace and the plate test find the canvas by this tag to hang their objects under it.
        root.tag = "UIRoot";
        root.AddComponent<engine::Canvas>();
        engine::GameObject& label = scene.CreateObject("Label", &root.transform());
        label.transform().SetPosition({kWidth / 2.0f, kHeight - 40.0f, 0});
        engine::Text& text = label.AddComponent<engine::Text>();
        text.text = "Level 1";
        text.color = {1, 1, 0, 1};
        text.fontSize = 40;

        engine::GameObject& gauge = scene.CreateObject("Gauge", &root.transform());
        // Centred at (80, 80) and 60 across, the circle spans 50 to 110 both ways, clear of the
        // label and the middle of the picture.
        gauge.transform().SetPosition({80, 80, 0});
        engine::Image& image = gauge.AddComponent<engine::Image>();
        image.sprite = "circle";
        image.color = {1, 0, 1, 1};
        image.size = {60, 60};
        image.fillAmount = 0.5f;
    }

    engine::GameObject& AddBox(const char* name, glm::vec3 position, engine::Color color) {
        engine::GameObject& box = scene.CreateObject(name);
        box.transform().SetPosition(position);
        auto& mesh = box.AddComponent<engine::MeshRenderer>();
        mesh.size = {1.5f, 1.5f, 1.5f};
        mesh.color = color;
        return box;
    }

    /// A yellow interface face of `size` centred at (x, the screen's middle).
    engine::GameObject& AddFace(float x, const char* sprite, glm::vec2 size) {
        // Parented to the canvas from SetUp, which must therefore exist already. The sprite's name
        // doubles as the object's name.
        engine::GameObject& object =
            scene.CreateObject(sprite, &scene.FindWithTag("UIRoot")->transform());
        object.transform().SetPosition({x, kHeight / 2.0f, 0});
        engine::Image& face = object.AddComponent<engine::Image>();
        face.sprite = sprite;
        face.color = {1, 0.8f, 0, 1};
        face.size = size;
        return object;
    }

    /// Renders the scene to a PNG under `name`, reads it back and removes the file.
    Png Shot(const char* name) {
        const std::string path = PngPath(name);
        // A failure here is recorded but does not stop the test, so callers still assert loaded()
        // before reading pixels.
        EXPECT_TRUE(platform::RenderScreenshot(scene, path));
        Png png(path);
        // The file can go at once, as the picture has been decoded into memory.
        std::filesystem::remove(path);
        return png;
    }

    std::string PngPath(const char* name) const {
        // The process id keeps test processes running side by side from overwriting each other's
        // pictures; the name does so for tests within one process.
        return (std::filesystem::temp_directory_path() /
                (std::string("shopfloor_") + name + "_" + std::to_string(::getpid()) + ".png"))
            .string();
    }

    engine::Camera* camera = nullptr;
    engine::GameObject* red = nullptr;
    engine::GameObject* green = nullptr;
};

TEST_F(OffscreenRenderTest, ScreenshotShowsShapesWhereTheCameraProjectsThemAndHudUpright) {
    const std::string path = PngPath("render");
    ASSERT_TRUE(platform::RenderScreenshot(scene, path));
    const Png png(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(png.loaded());
    EXPECT_EQ(png.width(), kWidth);
    EXPECT_EQ(png.height(), kHeight);

    // +x is to the right and +y up on screen.
    const glm::vec3 redAt = camera->WorldToScreenPoint(red->transform().position());
    const glm::vec3 greenAt = camera->WorldToScreenPoint(green->transform().position());
    // Checks the projection by itself first. Were the camera's mapping and the drawing mirrored
    // alike, the pixel lookups below would still agree with each other.
    ASSERT_GT(redAt.x, kWidth / 2.0f);
    ASSERT_LT(greenAt.x, kWidth / 2.0f);
    ASSERT_GT(greenAt.y, kHeight / 2.0f);

    const Pixel redPixel = png.AtScreen(redAt.x, redAt.y);
    EXPECT_FALSE(IsBackground(redPixel));
    // Lit from the front as the sun stands behind the camera: culling kept the outside.
    EXPECT_GT(redPixel.r, 180);
    EXPECT_LT(redPixel.g, 40);
    const Pixel greenPixel = png.AtScreen(greenAt.x, greenAt.y);
    EXPECT_GT(greenPixel.g, 150);
    EXPECT_LT(greenPixel.r, 40);
    // The boxes reach no nearer to x = 0 than 2.25 units, so the middle of the picture stays
    // empty.
    EXPECT_TRUE(IsBackground(png.AtScreen(kWidth / 2.0f, kHeight / 2.0f)));

    // The label sits near the top, not mirrored to the bottom.
    EXPECT_GT(png.CountAround(kWidth / 2.0f, kHeight - 40.0f, 70, 20, IsYellow), 50);
    // The same rectangle mirrored top to bottom, where an upside-down interface would put the
    // label.
    EXPECT_EQ(png.CountAround(kWidth / 2.0f, 40.0f, 70, 20, IsYellow), 0);

    // Half a radial fill runs clockwise from the top: the right half only.
    EXPECT_TRUE(IsMagenta(png.AtScreen(95, 80)));
    // Both probes lie 15 pixels from the gauge's centre, well inside its radius of 30, so the fill
    // alone decides their colour.
    EXPECT_TRUE(IsBackground(png.AtScreen(65, 80)));
}

TEST_F(OffscreenRenderTest, WindowedRunTicksTheSceneAndSavesTheLastFrame) {
    const std::string path = PngPath("run");
    platform::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.offscreen = true;
    // Limits the run to three frames, so that it returns without anyone closing the window.
    options.frames = 3;
    options.screenshotPath = path;

    EXPECT_EQ(platform::RunWindowed(scene, options), 0);
    EXPECT_EQ(scene.time.frameCount, 3);
    EXPECT_EQ(scene.screenSize, glm::vec2(kWidth, kHeight));
    const Png png(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(png.loaded());
    const glm::vec3 redAt = camera->WorldToScreenPoint(red->transform().position());
    EXPECT_GT(png.AtScreen(redAt.x, redAt.y).r, 150);
}

// The folder does not exist, so writing must fail: the caller gets false and the log a single
// error naming the path.
TEST_F(OffscreenRenderTest, UnwritableScreenshotPathFailsWithOneLine) {
    EXPECT_FALSE(platform::RenderScreenshot(scene, "/nonexistent-folder/shot.png"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "SCREENSHOT: cannot write '/nonexistent-folder/shot.png'"),
              1);
}

}  // namespace

// Both faces share tint and size and differ in their sprite's name, so any difference in colour
// comes from the sprite.
TEST_F(OffscreenRenderTest, SwitchedOffSpritesShowGreyedOut) {
    AddFace(200, "sound_on", {80, 50});
    AddFace(440, "sound_off", {80, 50});
    const Png png = Shot("switches");
    ASSERT_TRUE(png.loaded());
    const Pixel on = png.AtScreen(200, kHeight / 2.0f);
    const Pixel off = png.AtScreen(440, kHeight / 2.0f);
    EXPECT_GT(on.r, 200);
    EXPECT_GT(on.g, 150);
    EXPECT_LT(off.r, on.r - 60) << "the switched-off face is greyed out";
    EXPECT_LT(off.g, on.g);
}

TEST_F(OffscreenRenderTest, AButtonHeldDownDrawsDarkerAndDrawnIn) {
    AddFace(200, "button", {120, 60}).AddComponent<engine::Button>();
    // Set directly on the component, so the held look is tested without any pointer input.
    AddFace(440, "button", {120, 60}).AddComponent<engine::Button>().pressed = true;
    const Png png = Shot("pressed");
    ASSERT_TRUE(png.loaded());
    const Pixel up = png.AtScreen(200, kHeight / 2.0f);
    const Pixel down = png.AtScreen(440, kHeight / 2.0f);
    EXPECT_GT(up.r, 230);
    EXPECT_LT(down.r, up.r - 30) << "the held face is darker";
    EXPECT_LT(down.g, up.g - 20);
    // Just inside the face's edge, the held one has drawn in.
    EXPECT_FALSE(IsBackground(png.AtScreen(200 - 58, kHeight / 2.0f)));
    // A face 120 wide reaches 60 from its centre, so 58 is two pixels inside its left edge. The
    // held face must shrink by more than that to uncover the background.
    EXPECT_TRUE(IsBackground(png.AtScreen(440 - 58, kHeight / 2.0f)));
}

TEST_F(OffscreenRenderTest, APlatedTextStandsOnAPlateFittedToItsWordsAndAPlainOneDoesNot) {
    engine::GameObject* root = scene.FindWithTag("UIRoot");
    // Adds the same word in the same style at height y, so that the two tips differ in nothing but
    // place and plate.
    const auto addTip = [&](float y, engine::Color plate) {
        engine::GameObject& tip = scene.CreateObject("Tip", &root->transform());
        tip.transform().SetPosition({kWidth / 2.0f, y, 0});
        engine::Text& text = tip.AddComponent<engine::Text>();
        text.text = "Tip";
        // Dark letters, so that white pixels counted around the word belong to the plate and not
        // to the text.
        text.color = {0.15f, 0.18f, 0.25f, 1};
        text.fontSize = 30;
        text.plate = plate;
    };
    addTip(kHeight / 2.0f + 60, {1, 1, 1, 1});
    // A plate with zero alpha: nothing white may appear behind this word.
    addTip(kHeight / 2.0f - 60, {0, 0, 0, 0});
    const std::string path = PngPath("plate");
    ASSERT_TRUE(platform::RenderScreenshot(scene, path));
    const Png png(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(png.loaded());
    const auto white = [](Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    // Just beyond the word's ends, the plate; far beyond them, the scene.
    EXPECT_GT(png.CountAround(kWidth / 2.0f, kHeight / 2.0f + 60, 40, 10, white), 100);
    // Covers x from 450 to 490, while the count above covers 280 to 360. A plate stretched across
    // the screen instead of fitted to the word would show up here.
    EXPECT_EQ(png.CountAround(kWidth / 2.0f + 150, kHeight / 2.0f + 60, 20, 10, white), 0);
    EXPECT_EQ(png.CountAround(kWidth / 2.0f, kHeight / 2.0f - 60, 40, 10, white), 0);
}
