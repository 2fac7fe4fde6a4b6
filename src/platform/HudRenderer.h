#pragma once
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace engine {
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace platform {

class FloatingJoystick;

/// Draws the interface data of the scene over the 3D view with Dear ImGui's
/// draw lists: the texts, images and buttons under every canvas root, and
/// the floating joystick. Owns the ImGui context; needs the window's current
/// OpenGL context for its whole life.
class HudRenderer {
public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// `fontPath`: a TrueType font; a missing file falls back to ImGui's own font with one log
    /// line.
    HudRenderer(SDL_Window* window, SDL_GLContext context, const std::string& fontPath = kFontPath);
    ~HudRenderer();
    HudRenderer(const HudRenderer&) = delete;
    HudRenderer& operator=(const HudRenderer&) = delete;

    bool ready() const { return ready_; }

    /// Draws one frame of interface into the default framebuffer of `drawableSize` pixels.
    /// `joystick` is drawn while held; null draws none.
    void Render(const engine::Scene& scene, glm::ivec2 drawableSize,
                const FloatingJoystick* joystick);

private:
    void LoadFonts(const std::string& fontPath);
    ImFont* FontFor(float pixels) const;
    /// Screen pixels (origin bottom-left) to ImGui's points (origin top-left).
    ImVec2 ToImGui(glm::vec2 pixel) const;
    float ToPoints(float pixels) const;

    void DrawObject(ImDrawList& list, const engine::GameObject& object);
    void DrawImage(ImDrawList& list, const engine::Image& image);
    void DrawButtonFace(ImDrawList& list, const engine::GameObject& object, glm::vec2 size);
    void DrawText(ImDrawList& list, const engine::Text& text);
    void DrawJoystick(ImDrawList& list, const FloatingJoystick& joystick);

    bool ready_ = false;
    std::vector<unsigned char> fontData_;
    // Loaded sizes in pixels, smallest first.
    std::vector<std::pair<float, ImFont*>> fonts_;
    glm::vec2 drawable_{1, 1};
    glm::vec2 pointsPerPixel_{1, 1};
};

}  // namespace platform
