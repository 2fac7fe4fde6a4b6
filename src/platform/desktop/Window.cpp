#include "platform/desktop/Window.h"

#include <algorithm>
#include <cstring>

#include <epoxy/gl.h>

#include "engine/Log.h"

namespace platform {
namespace {

// With no display SDL falls back to drivers that show nothing. A window
// nobody can see is only wanted when asked for, by the settings or by the
// SDL_VIDEODRIVER variable.
bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool unseen =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !unseen || (asked && *asked);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    // A windowed run after an offscreen one in the same process gets the display back.
    if (settings.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // On a phone the back gesture comes to the game as a key instead of closing it.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Log::Error(
            "PLATFORM: cannot open a window: {} (no display? run with --headless, or set "
            "SDL_VIDEODRIVER=offscreen)",
            SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    if (!settings.offscreen && !HasDisplay()) {
        engine::Log::Error(
            "PLATFORM: no display to open a window on (run with --headless, or set "
            "SDL_VIDEODRIVER=offscreen to run unseen)");
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.openGlEs ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, settings.openGlEs
                                                         ? SDL_GL_CONTEXT_PROFILE_ES
                                                         : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                         (settings.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    window->window_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (!window->window_) {
        engine::Log::Error("PLATFORM: cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        engine::Log::Error("PLATFORM: no OpenGL {} context: {}",
                           settings.openGlEs ? "ES 3.0" : "3.3 core", SDL_GetError());
        return nullptr;
    }
    // Frames are paced by the run loop to the game's target rate, not by the
    // display; a page's frames are the browser's.
    if (!settings.openGlEs)
        SDL_GL_SetSwapInterval(0);
    const glm::ivec2 drawable = window->drawableSize();
    engine::Log::Info("PLATFORM: {}x{} window on SDL video '{}', OpenGL {} ({})", drawable.x,
                      drawable.y, SDL_GetCurrentVideoDriver(),
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return window;
}

Window::~Window() {
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {width, height};
}

glm::vec2 Window::pixelScale() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const glm::ivec2 drawable = drawableSize();
    return {width > 0 ? static_cast<float>(drawable.x) / static_cast<float>(width) : 1.0f,
            height > 0 ? static_cast<float>(drawable.y) / static_cast<float>(height) : 1.0f};
}

}  // namespace platform
