#include "platform/HudFonts.h"

#include <fstream>
#include <iterator>

#include <imgui.h>
#include <stb_truetype.h>

#include "engine/Log.h"

namespace platform {
namespace {

// Texts scale from the nearest loaded size at or above their own, so a few
// sizes keep every text sharp without a huge font atlas.
constexpr float kFontSizes[] = {18, 32, 56, 96};

}  // namespace

HudFonts::HudFonts(const std::string& fontPath) : atlas_(std::make_unique<ImFontAtlas>()) {
    std::ifstream file(fontPath, std::ios::binary);
    fontData_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    const bool usable =
        !fontData_.empty() && stbtt_InitFont(&info, fontData_.data(),
                                             stbtt_GetFontOffsetForIndex(fontData_.data(), 0)) != 0;
    if (!usable) {
        engine::Log::Warning("HUD: font '{}' missing or unreadable, using the built-in font",
                             fontPath);
        fonts_.emplace_back(13.0f, atlas_->AddFontDefault());
    } else {
        for (const float size : kFontSizes) {
            ImFontConfig config;
            // The bytes stay ours: one copy serves every size.
            config.FontDataOwnedByAtlas = false;
            ImFont* font = atlas_->AddFontFromMemoryTTF(fontData_.data(),
                                                        static_cast<int>(fontData_.size()), size,
                                                        &config, atlas_->GetGlyphRangesDefault());
            fonts_.emplace_back(size, font);
        }
    }
    atlas_->Build();
}

HudFonts::~HudFonts() = default;

ImFont& HudFonts::FontFor(float pixels) const {
    for (const auto& [size, font] : fonts_) {
        if (size >= pixels)
            return *font;
    }
    return *fonts_.back().second;
}

}  // namespace platform
