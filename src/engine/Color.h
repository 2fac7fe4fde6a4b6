#pragma once

namespace engine {

/// Four float channels, normally 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    friend bool operator==(const Color&, const Color&) = default;
};

/// The blend from `from` towards `to` by t, t clamped to 0..1.
Color Lerp(const Color& from, const Color& to, float t);

}  // namespace engine
