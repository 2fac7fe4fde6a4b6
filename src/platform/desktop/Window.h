#pragma once
#include <memory>
#include <string>

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

namespace platform {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    std::string title = "Shopfloor";
    /// Renders with no display through SDL's offscreen driver; the window is never shown.
    bool offscreen = false;
    /// An OpenGL ES 3.0 context (a browser's WebGL2, whose page paces the
    /// frames) in place of the desktop's 3.3 core one.
    bool openGlEs = false;
};

/// An SDL window with a current OpenGL 3.3 core context, vsync off (or an
/// OpenGL ES 3.0 one, as its settings ask).
class Window {
public:
    /// Null, after one log line saying why, when there is no display or no
    /// such context.
    static std::unique_ptr<Window> Open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_GLContext glContext() const { return context_; }
    /// The framebuffer's size in pixels.
    glm::ivec2 drawableSize() const;
    /// Drawable pixels per window point (above 1 on high-density screens).
    glm::vec2 pixelScale() const;
    void Present() const { SDL_GL_SwapWindow(window_); }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace platform
