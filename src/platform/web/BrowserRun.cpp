#include "platform/web/BrowserRun.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <glm/common.hpp>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/FramePacer.h"
#include "platform/desktop/MixerAudioOutput.h"
#include "platform/desktop/Window.h"
#include "platform/hud/HudRenderer.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

constexpr const char* kCanvas = "#canvas";

/// The canvas's size in drawable pixels: its CSS size at the device's pixel
/// ratio, within both caps.
glm::ivec2 WantedCanvasSize(const BrowserOptions& options) {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double css = std::max(cssWidth * cssHeight, 1.0);
    double ratio =
        std::min(emscripten_get_device_pixel_ratio(), static_cast<double>(options.maxPixelRatio));
    ratio = std::min(ratio, std::sqrt(static_cast<double>(options.maxPixels) / css));
    return {std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
            std::max(1, static_cast<int>(std::lround(cssHeight * ratio)))};
}

bool PageHidden() {
    EmscriptenVisibilityChangeEvent visibility{};
    return emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
           visibility.hidden;
}

/// Everything a frame in the page needs; lives as long as the page.
class BrowserLoop {
public:
    BrowserLoop(engine::Scene& scene, const BrowserOptions& options, std::unique_ptr<Window> window)
        : scene_(scene),
          options_(options),
          window_(std::move(window)),
          renderer_(GlslDialect::es300),
          hud_(window_->sdlWindow(), window_->glContext(), HudFonts::kFontPath,
               GlslDialect::es300) {}

    bool ready() const { return renderer_.ready() && hud_.ready(); }

    void Frame() {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            input_.HandleEvent(event, scene_);
        if (PageHidden()) {
            // Some browsers run a few slow frames for a hidden page; they
            // are no game time either.
            pacer_.FrameTime();
            return;
        }
        Step(pacer_.FrameTime());
        // One line when the game is up and drawing: the page and its checks wait for it.
        if (++frames_ == 1)
            engine::Log::Info("PLATFORM: first frame shown");
        // The page's audio opens after the first frame, which it would only
        // delay: the browser keeps it silent until the first touch anyway.
        else if (!audio_)
            audio_.emplace();
    }

    /// The sound holds while the page is hidden. The browser runs no frames
    /// for a hidden page, so the first frame after it would carry all the
    /// time away: the frame time counts afresh when the page is shown.
    void SetHidden(bool hidden) {
        if (audio_)
            audio_->SetPaused(hidden);
        if (!hidden)
            pacer_.FrameTime();
    }

    /// Milliseconds of each of `frames` frames of 1/60 s run at once, each
    /// waited for until its pixels are done.
    std::vector<double> Measure(int frames) {
        std::vector<double> costs;
        for (int i = 0; i < frames; ++i) {
            const double start = emscripten_get_now();
            Step(1.0f / 60);
            WaitForPixels();
            costs.push_back(emscripten_get_now() - start);
        }
        return costs;
    }

private:
    /// Blocks until the browser has drawn everything asked of it so far.
    /// WebGL's finish only flushes: frames measured with it queue their
    /// drawing, and a frame pays for whichever earlier ones the browser was
    /// still drawing when its queue filled. Reading a pixel back waits.
    static void WaitForPixels() {
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }

    void Step(float dt) {
        const glm::ivec2 drawable = FitCanvas();
        scene_.screenSize = glm::vec2(drawable);
        input_.SetPixelScale(PixelScale(drawable));
        input_.QueueJoystick(scene_);
        scene_.Tick(dt);
        if (audio_)
            audio_->Play(scene_);
        renderer_.Render(scene_, drawable);
        hud_.Render(scene_, drawable, &input_.stick());
    }

    /// Gives the canvas its wanted pixel size when the page or the screen changed.
    glm::ivec2 FitCanvas() {
        const glm::ivec2 wanted = WantedCanvasSize(options_);
        int width = 0;
        int height = 0;
        emscripten_get_canvas_element_size(kCanvas, &width, &height);
        if (width != wanted.x || height != wanted.y)
            emscripten_set_canvas_element_size(kCanvas, wanted.x, wanted.y);
        return wanted;
    }

    /// Drawable pixels per window point: SDL's window follows the canvas's CSS size.
    glm::vec2 PixelScale(glm::ivec2 drawable) const {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_->sdlWindow(), &width, &height);
        return {width > 0 ? static_cast<float>(drawable.x) / static_cast<float>(width) : 1.0f,
                height > 0 ? static_cast<float>(drawable.y) / static_cast<float>(height) : 1.0f};
    }

    engine::Scene& scene_;
    BrowserOptions options_;
    std::unique_ptr<Window> window_;
    DesktopInput input_;
    Renderer renderer_;
    HudRenderer hud_;
    std::optional<MixerAudioOutput> audio_;
    FramePacer pacer_;
    int frames_ = 0;
};

// The page's one loop.
BrowserLoop* pageLoop = nullptr;

void RunFrame(void* loop) {
    static_cast<BrowserLoop*>(loop)->Frame();
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* visibility, void* loop) {
    static_cast<BrowserLoop*>(loop)->SetHidden(visibility->hidden);
    return EM_FALSE;
}

}  // namespace

bool StartInBrowser(engine::Scene& scene, const BrowserOptions& options) {
    WindowSettings settings;
    settings.openGlEs = true;
    auto window = Window::Open(settings);
    if (!window)
        return false;
    // The page keeps the game until it closes; nothing ever ends the loop.
    auto* loop = new BrowserLoop(scene, options, std::move(window));
    if (!loop->ready()) {
        engine::Log::Error("PLATFORM: cannot draw on this page's WebGL2 context");
        delete loop;
        return false;
    }
    pageLoop = loop;
    loop->SetHidden(PageHidden());
    emscripten_set_visibilitychange_callback(loop, EM_FALSE, VisibilityChanged);
    emscripten_set_main_loop_arg(RunFrame, loop, 0, false);
    return true;
}

std::vector<double> MeasureBrowserFrames(int frames) {
    return pageLoop ? pageLoop->Measure(frames) : std::vector<double>{};
}

}  // namespace platform
