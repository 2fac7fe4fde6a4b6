#pragma once
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

#include "engine/UIVertex.h"
#include "platform/hud/HudFonts.h"
#include "platform/hud/TextMeshBuilder.h"
#include "platform/render/ShaderProgram.h"

struct ImDrawList;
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
/// the floating joystick. A text is drawn from its glyph mesh after its
/// object's mesh effect (an outline, a shadow) has rewritten it; a text
/// without one is drawn plain. Owns the ImGui context; needs the window's
/// current OpenGL context for its whole life.
class HudRenderer {
public:
    /// `fontPath`: a TrueType font; a missing file falls back to ImGui's own font with one log
    /// line. `dialect`: the shading language of the context (ES for a browser's WebGL2).
    HudRenderer(SDL_Window* window, SDL_GLContext context,
                const std::string& fontPath = HudFonts::kFontPath,
                GlslDialect dialect = GlslDialect::desktop330);
    ~HudRenderer();
    HudRenderer(const HudRenderer&) = delete;
    HudRenderer& operator=(const HudRenderer&) = delete;

    bool ready() const { return ready_; }

    /// Draws one frame of interface into the default framebuffer of `drawableSize` pixels.
    /// `joystick` is drawn while held; null draws none.
    void Render(const engine::Scene& scene, glm::ivec2 drawableSize,
                const FloatingJoystick* joystick);

private:
    /// Screen pixels (origin bottom-left) to ImGui's points (origin top-left).
    ImVec2 ToImGui(glm::vec2 pixel) const;
    float ToPoints(float pixels) const;

    void DrawObject(ImDrawList& list, const engine::GameObject& object);
    /// `pressed`: the image is the face of a button held down.
    void DrawImage(ImDrawList& list, const engine::Image& image, bool pressed);
    void DrawButtonFace(ImDrawList& list, const engine::GameObject& object, glm::vec2 size,
                        bool pressed);
    void DrawText(ImDrawList& list, const engine::Text& text);
    /// The text's plate around the mesh just built for it, at `at` scaled by `scale`.
    void DrawPlate(ImDrawList& list, const engine::Color& color, glm::vec2 at, float scale,
                   float fontPixels);
    void DrawJoystick(ImDrawList& list, const FloatingJoystick& joystick);

    HudFonts fonts_;
    bool ready_ = false;
    TextMeshBuilder textBuilder_;
    // The text being drawn; kept, so a text's rebuild allocates nothing once warm.
    std::vector<engine::UIVertex> textMesh_;
    glm::vec2 drawable_{1, 1};
    glm::vec2 pointsPerPixel_{1, 1};
};

}  // namespace platform
