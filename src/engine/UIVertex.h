#pragma once
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Color.h"

namespace engine {

/// A colour of four 8-bit channels, as interface vertices carry it.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    /// Each channel clamped to 0..1 and rounded to the nearest of 0..255.
    static Color32 From(const Color& color);
    friend bool operator==(const Color32&, const Color32&) = default;
};

/// One vertex of an interface mesh; a text's mesh is a triangle list of
/// these, six per glyph quad.
struct UIVertex {
    glm::vec3 position{0.0f};
    Color32 color;
    glm::vec2 uv0{0.0f};
};

}  // namespace engine
