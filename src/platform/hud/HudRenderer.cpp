/*
 * Draws a scene's interface and the on-screen stick with Dear ImGui. Render opens an ImGui frame,
 * works out the pixel-to-point conversion, sends each interface object through DrawObject and adds
 * the stick last. The scene measures in pixels from the bottom left, ImGui in points from the top
 * left, so positions go through ToImGui, which relies on the drawable_ and pointsPerPixel_ that
 * Render has set. Texts share textMesh_: DrawText fills it and DrawPlate measures it. When the
 * backends do not start, ready_ stays false and Render does nothing.
 */
#include "platform/hud/HudRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <glm/common.hpp>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ShadowEffect.h"
#include "engine/Text.h"
#include "platform/hud/FloatingJoystick.h"
#include "platform/hud/HudLayout.h"
#include "platform/hud/InterfaceWalk.h"

namespace platform {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// Radial fills start at twelve o'clock and run clockwise.
constexpr float kFillStart = -kTwoPi / 4;

enum class ImageShape { RoundedRect, Ring, Disc };

/// Sprites are named by what they show: a "ring" is drawn as a ring, a
/// "circle" or "dot" as a disc, anything else as a rounded panel.
ImageShape ShapeOf(const std::string& sprite) {
    std::string name(sprite);
    // Lower case makes the match ignore case; the unsigned char parameter keeps negative char
    // values out of tolower, where they are undefined.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Tested first, so a name holding both words, such as "dot_ring", gives a ring.
    if (name.find("ring") != std::string::npos)
        return ImageShape::Ring;
    if (name.find("circle") != std::string::npos || name.find("dot") != std::string::npos) {
        return ImageShape::Disc;
    }
    return ImageShape::RoundedRect;
}

// A switch shows its "_off" sprite greyed out, so its state reads at a glance.
bool SwitchedOff(const std::string& sprite) {
    return sprite.ends_with("_off");
}

// A button held down sinks: its face darkens and draws in by a few pixels.
constexpr float kPressedShade = 0.78f;
// Taken off each side, so a pressed face loses 6 pixels in width and in height.
constexpr float kPressedInsetPixels = 3;

engine::Color Pressed(const engine::Color& color) {
    return {color.r * kPressedShade, color.g * kPressedShade, color.b * kPressedShade, color.a};
}

engine::Color Dimmed(const engine::Color& color) {
    // The plain mean drops the hue: (0.9, 0.6, 0.3) with alpha 1 averages 0.6 and comes out as
    // grey 0.36 with alpha 0.7.
    const float grey = (color.r + color.g + color.b) / 3;
    return {grey * 0.6f, grey * 0.6f, grey * 0.6f, color.a * 0.7f};
}

ImU32 ToImGuiColor(const engine::Color& color) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
}

ImU32 WithAlpha(float r, float g, float b, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, alpha));
}

// A filled wedge from twelve o'clock clockwise over `fill` of a turn. ImGui
// fills only convex shapes, so the wedge is laid down in quarter turns.
void AddPie(ImDrawList& list, ImVec2 centre, float radius, float fill, ImU32 color) {
    // Rounding up keeps each piece at a quarter turn or less: a fill of 0.6 gives 3 pieces of 0.2
    // turn. At least one piece keeps the division below from a zero divisor.
    const int pieces = std::max(1, static_cast<int>(std::ceil(fill * 4)));
    const float span = fill * kTwoPi / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) {
        // ImGui's y axis points down, so growing angles run clockwise on screen.
        const float from = kFillStart + span * static_cast<float>(i);
        list.PathLineTo(centre);
        list.PathArcTo(centre, radius, from, from + span);
        list.PathFillConvex(color);
    }
}

// Farther than any screen reaches, in pixels.
constexpr float kFarOffScreen = 1e6f;

/// Whether an element's place and scale are numbers ImGui can draw with: a
/// figure flung to infinity by a damaged save would give infinite or NaN
/// geometry, which crashes ImGui's drawing. Such an element is not drawn.
bool OnSaneGround(const engine::GameObject& object) {
    const glm::vec3 position = object.transform().position();
    const glm::vec3 scale = object.transform().lossyScale();
    // The finite test comes with a size limit because a huge but finite figure could still
    // overflow in later arithmetic.
    for (const float v : {position.x, position.y, scale.x, scale.y}) {
        if (!std::isfinite(v) || std::abs(v) > kFarOffScreen)
            return false;
    }
    return true;
}

}  // namespace

HudRenderer::HudRenderer(SDL_Window* window, SDL_GLContext context, const std::string& fontPath,
                         GlslDialect dialect)
    : fonts_(fontPath) {
    IMGUI_CHECKVERSION();
    // The context borrows the atlas and does not own it, so fonts_ has to outlive the context.
    ImGui::CreateContext(&fonts_.atlas());
    ImGuiIO& io = ImGui::GetIO();
    // The HUD only draws: no settings file, no widgets taking the mouse or the cursor.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange | ImGuiConfigFlags_NoMouse;
    // The OpenGL backend is only tried once the SDL one has started. The version string heads the
    // shaders ImGui compiles, so it must suit the context's dialect.
    ready_ = ImGui_ImplSDL2_InitForOpenGL(window, context) &&
             ImGui_ImplOpenGL3_Init(dialect == GlslDialect::es300 ? "#version 300 es"
                                                                  : "#version 330 core");
    if (!ready_)
        engine::Log::Error("HUD: Dear ImGui could not start on this OpenGL context");
}

HudRenderer::~HudRenderer() {
    // The backends keep their state in the context, so they stop before it is destroyed. The
    // fonts_ member goes after this body, when nothing borrows its atlas.
    if (ready_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
}

ImVec2 HudRenderer::ToImGui(glm::vec2 pixel) const {
    // Flips y and converts to points: with a drawable 1000 high and 0.5 points per pixel, a pixel
    // y of 200 becomes (1000 - 200) * 0.5 = 400.
    return {pixel.x * pointsPerPixel_.x, (drawable_.y - pixel.y) * pointsPerPixel_.y};
}

float HudRenderer::ToPoints(float pixels) const {
    // A length has no direction to flip; it uses the vertical factor alone.
    return pixels * pointsPerPixel_.y;
}

void HudRenderer::Render(const engine::Scene& scene, glm::ivec2 drawableSize,
                         const FloatingJoystick* joystick) {
    if (!ready_)
        return;
    // The backends go before ImGui::NewFrame: the SDL one fills in DisplaySize, which the scale
    // below divides by.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The drawable given is the one drawn on: a page sizes its canvas at a
    // density of its own, which SDL's window does not know.
    if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0) {
        // A drawable 2560 wide on a display of 1280 points gives a scale of 2, hence 0.5 points
        // per pixel below. It must be set after the SDL backend's call, which writes its own
        // value.
        io.DisplayFramebufferScale = {static_cast<float>(drawableSize.x) / io.DisplaySize.x,
                                      static_cast<float>(drawableSize.y) / io.DisplaySize.y};
    }
    ImGui::NewFrame();
    // Set before anything is drawn, since ToImGui reads both members.
    drawable_ = drawableSize;
    // A scale of zero falls back to 1 instead of dividing by it.
    pointsPerPixel_ = {io.DisplayFramebufferScale.x > 0 ? 1 / io.DisplayFramebufferScale.x : 1,
                       io.DisplayFramebufferScale.y > 0 ? 1 / io.DisplayFramebufferScale.y : 1};

    // The foreground list needs no ImGui window and lies over any there are.
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    ForEachInterfaceObject(scene,
                           [&](const engine::GameObject& object) { DrawObject(list, object); });
    if (joystick && joystick->held())
        DrawJoystick(list, *joystick);

    // Closes the frame opened above and builds the draw data that the backend then sends to
    // OpenGL.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void HudRenderer::DrawObject(ImDrawList& list, const engine::GameObject& object) {
    if (!OnSaneGround(object))
        return;
    const engine::Button* button = object.GetComponent<engine::Button>();
    // A disabled button never looks pressed, even if its pressed flag is still set.
    const bool pressed = button && button->enabled() && button->pressed;
    const engine::Image* image = object.GetComponent<engine::Image>();
    if (image && image->enabled())
        DrawImage(list, *image, pressed);
    // A button with an image shows the image as its face.
    if (button && button->enabled() && !image) {
        DrawButtonFace(list, object, ScaledSize(object, button->size), pressed);
    }
    // Drawn after the image or button face, so a label on the same object lies on top.
    const engine::Text* text = object.GetComponent<engine::Text>();
    if (text && text->enabled())
        DrawText(list, *text);
}

void HudRenderer::DrawImage(ImDrawList& list, const engine::Image& image, bool pressed) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    // Written as negated comparisons so that NaN, which passes through the clamp, is turned away
    // too.
    if (!(fill > 0) || !(image.color.a > 0))
        return;
    const engine::GameObject& object = image.gameObject();
    const ImVec2 centre = ToImGui(glm::vec2(object.transform().position()));
    // The inset comes off in screen pixels, before the change to points, so it looks the same at
    // any interface scale: 100x60 becomes 94x54.
    const glm::vec2 drawn =
        ScaledSize(object, image.size) - (pressed ? 2 * kPressedInsetPixels : 0.0f);
    // Stops the inset from turning an element under 6 pixels inside out.
    const glm::vec2 size = glm::max(drawn, glm::vec2(0)) * pointsPerPixel_;
    const engine::Color tint = SwitchedOff(image.shownSprite()) ? Dimmed(image.color) : image.color;
    // Dimming comes first, so a switched-off image still darkens further while pressed.
    const ImU32 color = ToImGuiColor(pressed ? Pressed(tint) : tint);
    // Half the shorter side, so rings and discs fit inside a rectangle that is not square.
    const float radius = 0.5f * std::min(size.x, size.y);
    const bool whole = fill >= 1;

    switch (ShapeOf(image.shownSprite())) {
        case ImageShape::Ring: {
            const float thickness = std::max(2.0f, radius * 0.22f);
            // ImGui centres a stroke on its path. For a radius of 50 the thickness is 11 and the
            // path runs at 44.5, which puts the outer edge at 50.
            const float middle = radius - thickness * 0.5f;
            if (whole) {
                // The 0 lets ImGui choose the number of segments from the radius.
                list.AddCircle(centre, middle, color, 0, thickness);
            } else {
                list.PathArcTo(centre, middle, kFillStart, kFillStart + fill * kTwoPi);
                // Flags of 0 leave the arc open; a closed path would add a line across the gap.
                list.PathStroke(color, 0, thickness);
            }
            break;
        }
        case ImageShape::Disc:
            if (whole) {
                list.AddCircleFilled(centre, radius, color);
            } else {
                AddPie(list, centre, radius, fill, color);
            }
            break;
        case ImageShape::RoundedRect: {
            const ImVec2 min(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f);
            const ImVec2 max(centre.x + size.x * 0.5f, centre.y + size.y * 0.5f);
            if (whole) {
                list.AddRectFilled(min, max, color, radius * 0.35f);
            } else {
                // The wedge reaches past the corners and is cut to the panel.
                list.PushClipRect(min, max, true);
                // Half the diagonal is the distance to a corner: a 60x80 panel gives 50, plus 1 to
                // spare.
                AddPie(list, centre, 0.5f * std::hypot(size.x, size.y) + 1, fill, color);
                list.PopClipRect();
            }
            break;
        }
    }
}

void HudRenderer::DrawButtonFace(ImDrawList& list, const engine::GameObject& object, glm::vec2 size,
                                 bool pressed) {
    const ImVec2 centre = ToImGui(glm::vec2(object.transform().position()));
    const glm::vec2 drawn =
        glm::max(size - (pressed ? 2 * kPressedInsetPixels : 0.0f), glm::vec2(0));
    const glm::vec2 points = drawn * pointsPerPixel_;
    const ImVec2 min(centre.x - points.x * 0.5f, centre.y - points.y * 0.5f);
    const ImVec2 max(centre.x + points.x * 0.5f, centre.y + points.y * 0.5f);
    const float rounding = 0.3f * std::min(points.x, points.y);
    const float face = pressed ? kPressedShade : 1.0f;
    // The darkening goes straight into the white face; the outline stays the same when pressed.
    list.AddRectFilled(min, max, WithAlpha(face, face, face, 0.92f), rounding);
    list.AddRect(min, max, WithAlpha(0.2f, 0.25f, 0.35f, 0.6f), rounding, 0, 2);
}

void HudRenderer::DrawText(ImDrawList& list, const engine::Text& text) {
    if (text.text.empty() || text.color.a <= 0)
        return;
    const float pixels = HudLayout::TextPixels(text);
    // Texts under a pixel high are skipped, and the negated form also catches NaN.
    if (!(pixels >= 1) || pixels > kFarOffScreen)
        return;
    const engine::GameObject& object = text.gameObject();
    // The buffer is reused from text to text, so the last one's vertices have to go first.
    textMesh_.clear();
    textBuilder_.Build(text, fonts_.FontFor(pixels), textMesh_);
    // Runs before the plate is measured, so the plate also covers vertices the effect adds or
    // moves.
    if (auto* effect = object.GetComponent<engine::ShadowEffect>())
        effect->ModifyMesh(textMesh_);
    // Without vertices DrawPlate would be left with its starting bounds, which are inside out.
    if (textMesh_.empty())
        return;

    // The mesh is in the text's units; whole pixels on screen keep the glyphs crisp.
    const glm::vec2 at = glm::round(glm::vec2(object.transform().position()));
    // The same vertical scale as in TextPixels, so the glyphs match the font size chosen; its sign
    // is dropped, so a negative scale does not mirror the text.
    const float scale = std::abs(object.transform().lossyScale().y);
    // The plate goes into the list before the glyphs, so it lies behind them.
    if (text.plate.a > 0)
        DrawPlate(list, text.plate, at, scale, pixels);
    const int count = static_cast<int>(textMesh_.size());
    list.PushTextureID(fonts_.atlas().TexID);
    // The mesh is a plain triangle list with no shared vertices, so it needs as many indices as
    // vertices. PrimVtx writes one of each, which must add up to exactly what is reserved here.
    list.PrimReserve(count, count);
    for (const engine::UIVertex& vertex : textMesh_) {
        const glm::vec2 screen = at + glm::vec2(vertex.position) * scale;
        const engine::Color32 c = vertex.color;
        list.PrimVtx(ToImGui(screen), ImVec2(vertex.uv0.x, vertex.uv0.y),
                     IM_COL32(c.r, c.g, c.b, c.a));
    }
    list.PopTextureID();
}

void HudRenderer::DrawPlate(ImDrawList& list, const engine::Color& color, glm::vec2 at, float scale,
                            float fontPixels) {
    // Starting from the opposite extremes lets the first vertex set both corners.
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const engine::UIVertex& vertex : textMesh_) {
        const glm::vec2 screen = at + glm::vec2(vertex.position) * scale;
        low = glm::min(low, screen);
        high = glm::max(high, screen);
    }
    // The margin grows with the text: at 40 pixels it is 18 on the left and right and 8 above and
    // below.
    const glm::vec2 margin = glm::vec2(0.45f, 0.2f) * fontPixels;
    const ImVec2 a = ToImGui(low - margin);
    const ImVec2 b = ToImGui(high + margin);
    // ToImGui flips y, so the low corner comes out with the larger y; sorting restores the
    // top-left and bottom-right order.
    const ImVec2 min(std::min(a.x, b.x), std::min(a.y, b.y));
    const ImVec2 max(std::max(a.x, b.x), std::max(a.y, b.y));
    list.AddRectFilled(min, max, ToImGuiColor(color), 0.35f * (max.y - min.y) / 2);
}

void HudRenderer::DrawJoystick(ImDrawList& list, const FloatingJoystick& joystick) {
    const ImVec2 base = ToImGui(joystick.base());
    const ImVec2 knob = ToImGui(joystick.knob());
    const float radius = ToPoints(joystick.radius());
    list.AddCircleFilled(base, radius, WithAlpha(1, 1, 1, 0.22f));
    list.AddCircle(base, radius, WithAlpha(1, 1, 1, 0.7f), 0, 3);
    // The knob's centre can reach the rim, so at full deflection it sticks out by 0.45 of the
    // radius.
    list.AddCircleFilled(knob, radius * 0.45f, WithAlpha(1, 1, 1, 0.85f));
}

}  // namespace platform
