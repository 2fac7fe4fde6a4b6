#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace platform {

/// The interface font at a few sizes in one Dear ImGui font atlas. Built
/// on the processor alone, so the interface can be laid out and measured
/// without any OpenGL context; the HUD uploads the atlas when it draws.
class HudFonts {
public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// `fontPath`: a TrueType font, built through FreeType; a missing,
    /// truncated or damaged file falls back to ImGui's own font with one log line.
    explicit HudFonts(const std::string& fontPath = kFontPath);
    ~HudFonts();
    HudFonts(const HudFonts&) = delete;
    HudFonts& operator=(const HudFonts&) = delete;

    ImFontAtlas& atlas() const { return *atlas_; }
    /// The smallest loaded size at or above `pixels` (the largest past them),
    /// so a text is drawn from a font at least as sharp as it needs.
    ImFont& FontFor(float pixels) const;

private:
    std::vector<unsigned char> fontData_;
    std::unique_ptr<ImFontAtlas> atlas_;
    // Loaded sizes in pixels, smallest first.
    std::vector<std::pair<float, ImFont*>> fonts_;
};

}  // namespace platform
