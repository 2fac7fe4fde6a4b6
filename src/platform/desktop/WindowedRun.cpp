#include "platform/desktop/WindowedRun.h"

#include <cmath>
#include <optional>

#include <glm/common.hpp>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/FocusPause.h"
#include "platform/desktop/FramePacer.h"
#include "platform/hud/HudRenderer.h"
#include "platform/desktop/MixerAudioOutput.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/desktop/Window.h"

namespace platform {
namespace {

constexpr float kLargestScreenshot = 16384;

// The scene's screen size as whole pixels; nonsense sizes fall back to the default window.
glm::ivec2 ScreenshotSize(glm::vec2 screenSize) {
    if (!std::isfinite(screenSize.x) || !std::isfinite(screenSize.y)) {
        engine::Log::Warning("SCREENSHOT: the scene has no usable screen size, using 1280x720");
        return {1280, 720};
    }
    return glm::ivec2(
        glm::clamp(glm::round(screenSize), glm::vec2(1), glm::vec2(kLargestScreenshot)));
}

/// The 3D view and the interface over it; lives inside the window's context.
class FrameDrawer {
public:
    explicit FrameDrawer(const Window& window) : hud_(window.sdlWindow(), window.glContext()) {}

    /// False, after one log line, when the shaders or the HUD did not start.
    bool Start() const {
        if (renderer_.ready() && hud_.ready())
            return true;
        engine::Log::Error("PLATFORM: cannot draw on this OpenGL context");
        return false;
    }

    void Draw(const engine::Scene& scene, glm::ivec2 drawableSize,
              const FloatingJoystick* joystick) {
        renderer_.Render(scene, drawableSize);
        hud_.Render(scene, drawableSize, joystick);
    }

private:
    Renderer renderer_;
    HudRenderer hud_;
};

}  // namespace

int RunWindowed(engine::Scene& scene, const WindowOptions& options) {
    const auto window =
        Window::Open({options.width, options.height, options.title, options.offscreen});
    if (!window)
        return 1;
    DesktopInput input;
    FrameDrawer drawer(*window);
    if (!drawer.Start())
        return 1;

    // Nobody listens to an offscreen window.
    std::optional<MixerAudioOutput> audio;
    if (!options.offscreen)
        audio.emplace();

    FramePacer pacer;
    FocusPause focus;
    int frames = 0;
    auto limitReached = [&] {
        return (options.frames && frames >= *options.frames) ||
               (options.seconds && scene.time.unscaledTime >= *options.seconds);
    };
    bool open = true;
    while (open && !limitReached()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                open = false;
            input.HandleEvent(event, scene);
            focus.HandleEvent(event);
        }
        if (!open)
            break;
        if (audio)
            audio->SetPaused(focus.paused());
        if (focus.paused()) {
            // Sleeps until the window has news (or a while has passed), then
            // looks again; the time away is no game time.
            SDL_WaitEventTimeout(nullptr, FocusPause::kPausedWaitMs);
            pacer.FrameTime();
            continue;
        }
        const glm::ivec2 drawable = window->drawableSize();
        scene.screenSize = glm::vec2(drawable);
        input.SetPixelScale(window->pixelScale());
        input.QueueJoystick(scene);
        scene.Tick(pacer.FrameTime());
        if (audio)
            audio->Play(scene);
        drawer.Draw(scene, drawable, &input.stick());
        window->Present();
        // One line when the game is up and drawing: scripts and tests wait for it.
        if (++frames == 1)
            engine::Log::Info("PLATFORM: first frame shown");
        pacer.WaitForNextFrame(scene.time.targetFrameRate);
    }

    if (options.screenshotPath.empty())
        return 0;
    // The presented frame's buffer is gone; the last state is drawn once more to be kept.
    const glm::ivec2 drawable = window->drawableSize();
    drawer.Draw(scene, drawable, &input.stick());
    return SaveScreenshot(options.screenshotPath, drawable) ? 0 : 1;
}

bool RenderScreenshot(const engine::Scene& scene, const std::string& path) {
    const glm::ivec2 size = ScreenshotSize(scene.screenSize);
    WindowSettings settings;
    settings.width = size.x;
    settings.height = size.y;
    settings.offscreen = true;
    const auto window = Window::Open(settings);
    if (!window)
        return false;
    FrameDrawer drawer(*window);
    if (!drawer.Start())
        return false;
    const glm::ivec2 drawable = window->drawableSize();
    drawer.Draw(scene, drawable, nullptr);
    return SaveScreenshot(path, drawable);
}

}  // namespace platform
