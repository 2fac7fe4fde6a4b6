#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Text.h"
#include "engine/UIVertex.h"

struct ImFont;

namespace platform {

/// A rectangle on a plane with y up.
struct HudRect {
    glm::vec2 min{0};
    glm::vec2 max{0};

    glm::vec2 size() const { return max - min; }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    /// Whether the two share any area (touching edges do not count).
    bool Overlaps(const HudRect& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y &&
               other.min.y < max.y;
    }
};

/// Lays an interface text out as glyph quads, the mesh that the text's
/// mesh effects rewrite and the HUD draws: a triangle list, six vertices a
/// glyph, in the text's own units (y up, origin at its object's position, a
/// line `fontSize` high), lines broken between words at the text's wrap
/// width and aligned by its alignment, the block centred up and down. A
/// text that needs more than one line is broken evenly: into as few lines
/// as the wrap width allows, each about as long as the others, so no word
/// is left alone on the last line.
/// Keeps its scratch lists, so building allocates nothing once warm.
class TextMeshBuilder {
public:
    /// Appends the glyphs of `text`, measured with `font`, to `vertices` in
    /// the text's colour; returns the rectangle its lines fill (empty for an
    /// empty text).
    HudRect Build(const engine::Text& text, const ImFont& font,
                  std::vector<engine::UIVertex>& vertices);

    /// The lines `text` is broken into, measured with `font`, as parts of its text.
    std::vector<std::string> Lines(const engine::Text& text, const ImFont& font);

private:
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
        float width = 0;
    };

    void BreakLines(const engine::Text& text, const ImFont& font, float unitsPerPixel);
    /// Breaks the text greedily at `wrap` (0: only at line ends); returns the number of lines.
    std::size_t BreakAt(float wrap, const ImFont& font, float unitsPerPixel);

    std::vector<char32_t> codepoints_;
    /// Where each code point starts in the text, in bytes, and the text's length last.
    std::vector<std::size_t> offsets_;
    std::vector<Line> lines_;
};

}  // namespace platform
