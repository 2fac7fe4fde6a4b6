/*
 * Turns a string into positioned glyph quads, or into the list of its wrapped lines. Both public
 * methods take the same path: the UTF-8 text is decoded into code points with their byte offsets,
 * then broken into lines stored as index ranges with widths. One method cuts the original string
 * at those offsets, the other walks the ranges and emits six vertices for each visible glyph. The
 * scratch lists are overwritten by every call, so one builder cannot serve two calls at once.
 */
#include "platform/hud/TextMeshBuilder.h"

#include <algorithm>

#include <imgui.h>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8, noting where each code point starts; a broken sequence
// becomes one replacement character and decoding goes on.
void Decode(const std::string& text, std::vector<char32_t>& out, std::vector<std::size_t>& at) {
    out.clear();
    at.clear();
    for (std::size_t i = 0; i < text.size();) {
        at.push_back(i);
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: 0xC3 shifted right by 5 is 6, so two bytes.
        // Zero marks a byte that cannot start a sequence.
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        // A sequence cut off by the end of the text is caught here, before the loop below would
        // read past it.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, five bits for a length of 2. For the bytes 0xC3
        // 0xA9 that leaves 3, and 3 shifted left by 6 plus 0x29 gives 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (next >> 6) == 2;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(valid ? code : kReplacement);
        // After a broken sequence only its first byte is consumed, so a valid character starting
        // right behind it is still decoded.
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    // The extra last entry lets a line that ends with the text look up its end offset like any
    // other line.
    at.push_back(text.size());
}

// Even lines are searched for to within this share of the wrap width.
constexpr int kBalanceSteps = 10;

const ImFontGlyph* GlyphOf(const ImFont& font, char32_t code) {
    // Code points above 0xFFFF are drawn with the replacement glyph instead of being cut down to
    // an unrelated character.
    const auto wide = static_cast<ImWchar>(code <= 0xFFFF ? code : kReplacement);
    return font.FindGlyph(wide);
}

float Advance(const ImFont& font, char32_t code) {
    const ImFontGlyph* glyph = GlyphOf(font, code);
    return glyph ? glyph->AdvanceX : 0;
}

}  // namespace

void TextMeshBuilder::BreakLines(const engine::Text& text, const ImFont& font,
                                 float unitsPerPixel) {
    const float wrap = text.wrapWidth > 0 ? text.wrapWidth : 0;
    const std::size_t count = BreakAt(wrap, font, unitsPerPixel);
    if (wrap <= 0 || count < 2)
        return;
    // The narrowest width that still takes no more lines evens them out;
    // narrower greedy breaks never take fewer lines, so halving finds it.
    float fits = wrap;
    float tooNarrow = 0;
    // Ten halvings leave a gap of wrap / 1024, about 0.3 units for a wrap width of 300.
    for (int step = 0; step < kBalanceSteps; ++step) {
        const float width = (fits + tooNarrow) / 2;
        if (BreakAt(width, font, unitsPerPixel) <= count)
            fits = width;
        else
            tooNarrow = width;
    }
    // The last width tried may have been a too narrow one, so the lines are rebuilt at the width
    // that is known to fit.
    BreakAt(fits, font, unitsPerPixel);
}

std::size_t TextMeshBuilder::BreakAt(float wrap, const ImFont& font, float unitsPerPixel) {
    lines_.clear();
    Line line;
    // The line as it stood before the word being measured, to fall back on.
    std::size_t lastSpace = 0;
    float widthAtSpace = 0;
    bool hasSpace = false;
    for (std::size_t i = 0; i < codepoints_.size(); ++i) {
        const char32_t code = codepoints_[i];
        // The line end belongs to neither line, and two in a row leave an empty line between them.
        if (code == U'\n') {
            line.end = i;
            lines_.push_back(line);
            line = {i + 1, i + 1, 0};
            hasSpace = false;
            continue;
        }
        if (code == U' ') {
            lastSpace = i;
            widthAtSpace = line.width;
            hasSpace = true;
        }
        const float advance = Advance(font, code) * unitsPerPixel;
        // Spaces never cause a break, and a word with no space before it on its line is left to
        // overrun the width, since words are not split.
        if (wrap > 0 && hasSpace && code != U' ' && line.width + advance > wrap) {
            // The word that does not fit starts the next line.
            lines_.push_back({line.begin, lastSpace, widthAtSpace});
            line.begin = lastSpace + 1;
            // What remains is the part of the word already measured. With advances of 10 and a
            // wrap of 60, "abc defg" breaks at the f: 60 - (30 + 10) leaves 20 for "de".
            line.width -= widthAtSpace + Advance(font, U' ') * unitsPerPixel;
            hasSpace = false;
        }
        line.width += advance;
    }
    // The last line is stored even when empty, so the count is at least one.
    line.end = codepoints_.size();
    lines_.push_back(line);
    return lines_.size();
}

std::vector<std::string> TextMeshBuilder::Lines(const engine::Text& text, const ImFont& font) {
    std::vector<std::string> parts;
    Decode(text.text, codepoints_, offsets_);
    // The font size is a divisor below, so zero must leave here.
    if (codepoints_.empty() || font.FontSize <= 0 || text.fontSize <= 0)
        return parts;
    BreakLines(text, font, text.fontSize / font.FontSize);
    for (const Line& line : lines_)
        parts.push_back(
            text.text.substr(offsets_[line.begin], offsets_[line.end] - offsets_[line.begin]));
    return parts;
}

HudRect TextMeshBuilder::Build(const engine::Text& text, const ImFont& font,
                               std::vector<engine::UIVertex>& vertices) {
    Decode(text.text, codepoints_, offsets_);
    if (codepoints_.empty() || font.FontSize <= 0 || text.fontSize <= 0)
        return {};
    const float unitsPerPixel = text.fontSize / font.FontSize;
    BreakLines(text, font, unitsPerPixel);

    const float lineHeight = text.fontSize;
    // Half the block lies above the origin: three lines of 20 units start at 30 and end at -30.
    const float top = lineHeight * static_cast<float>(lines_.size()) * 0.5f;
    engine::UIVertex corner;
    corner.color = engine::Color32::From(text.color);
    HudRect bounds{{0, -top}, {0, top}};
    bool first = true;
    for (std::size_t row = 0; row < lines_.size(); ++row) {
        const Line& line = lines_[row];
        float x = text.alignment == engine::TextAnchor::MiddleLeft    ? 0
                  : text.alignment == engine::TextAnchor::MiddleRight ? -line.width
                                                                      : -line.width * 0.5f;
        bounds.min.x = first ? x : std::min(bounds.min.x, x);
        bounds.max.x = first ? x + line.width : std::max(bounds.max.x, x + line.width);
        first = false;
        const float lineTop = top - lineHeight * static_cast<float>(row);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const ImFontGlyph* glyph = GlyphOf(font, codepoints_[i]);
            if (!glyph)
                continue;
            // A glyph without a picture, such as a space, adds no quad but still moves the pen.
            if (glyph->Visible) {
                const float x0 = x + glyph->X0 * unitsPerPixel;
                const float x1 = x + glyph->X1 * unitsPerPixel;
                // Glyph offsets count downwards from the top of the line, so they are subtracted
                // to suit a plane with y up.
                const float y0 = lineTop - glyph->Y0 * unitsPerPixel;
                const float y1 = lineTop - glyph->Y1 * unitsPerPixel;
                auto put = [&](float px, float py, float u, float v) {
                    corner.position = {px, py, 0};
                    corner.uv0 = {u, v};
                    vertices.push_back(corner);
                };
                // Two triangles share the diagonal from (x0, y0) to (x1, y1), whose ends are
                // written twice because the list has no indices.
                put(x0, y0, glyph->U0, glyph->V0);
                put(x1, y0, glyph->U1, glyph->V0);
                put(x1, y1, glyph->U1, glyph->V1);
                put(x0, y0, glyph->U0, glyph->V0);
                put(x1, y1, glyph->U1, glyph->V1);
                put(x0, y1, glyph->U0, glyph->V1);
            }
            x += glyph->AdvanceX * unitsPerPixel;
        }
    }
    return bounds;
}

}  // namespace platform
