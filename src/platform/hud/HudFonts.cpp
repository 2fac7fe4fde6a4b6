#include "platform/hud/HudFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace platform {
namespace {

// Texts scale from the nearest loaded size at or above their own, so a few
// sizes keep every text sharp without a huge font atlas.
constexpr float kFontSizes[] = {18, 32, 56, 96};
// ImGui's built-in font is drawn at this size.
constexpr float kBuiltInSize = 13;
// No sound glyph is wider or taller than this many times the font's size;
// ImGui's FreeType builder writes a far larger one past the end of its atlas.
constexpr unsigned kMaxGlyphEms = 3;

/// Why the opened `face` cannot draw the HUD's texts: each character ImGui
/// builds that the font maps must load at the largest size within bounds,
/// and the digits must be there. ImGui skips a glyph that fails and asserts
/// when none is left.
std::string Undrawable(FT_Face face, const ImWchar* ranges) {
    if (!FT_IS_SCALABLE(face) || face->num_glyphs <= 0)
        return "has no scalable glyphs";
    const auto largest = static_cast<unsigned>(kFontSizes[std::size(kFontSizes) - 1]);
    // Scaled as ImGui's builder scales it: the ascender to the descender
    // spans the size, so a font that claims nearly no span has huge glyphs.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = static_cast<FT_Long>(largest) * 64;
    if (FT_Request_Size(face, &request) != 0)
        return "cannot be scaled";
    for (const ImWchar* range = ranges; range[0] != 0; range += 2) {
        for (ImWchar c = range[0]; c <= range[1] && c != 0; ++c) {
            const FT_UInt glyph = FT_Get_Char_Index(face, c);
            const bool digit = c >= '0' && c <= '9';
            if (glyph == 0 && digit)
                return fmt::format("has no glyph for '{}'", static_cast<char>(c));
            if (glyph == 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0 ||
                bitmap.width > kMaxGlyphEms * largest || bitmap.rows > kMaxGlyphEms * largest) {
                return fmt::format("has a damaged glyph for U+{:04X}", static_cast<unsigned>(c));
            }
        }
    }
    return {};
}

/// Why FreeType cannot use `bytes` as the HUD's font, or nothing when it can.
std::string Unusable(const std::vector<unsigned char>& bytes, const ImWchar* ranges) {
    if (bytes.empty())
        return "is missing or empty";
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return "cannot be read: FreeType does not start";
    FT_Face face = nullptr;
    const FT_Error error =
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
    const std::string why =
        error != 0 ? fmt::format("is not a font FreeType can read (FreeType error {})", error)
                   : Undrawable(face, ranges);
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return why;
}

struct FontBytes {
    std::vector<unsigned char> bytes;
    // Why reading failed; empty when it did not.
    std::string why;
};

FontBytes ReadFile(const std::string& path) {
    // A folder opens as a stream and throws on reading; it is no font either.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return {};
    // The stream throws when the disk fails under a read (EIO).
    try {
        std::ifstream file(path, std::ios::binary);
        return {{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}, {}};
    } catch (const std::exception& error) {
        return {{}, fmt::format("cannot be read ({})", error.what())};
    }
}

}  // namespace

HudFonts::HudFonts(const std::string& fontPath) : atlas_(std::make_unique<ImFontAtlas>()) {
    FontBytes read = ReadFile(fontPath);
    fontData_ = std::move(read.bytes);
    // FreeType checks every table and glyph against the file's bounds;
    // stb_truetype does not, and a truncated or damaged font crashes it.
    atlas_->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    std::string why =
        read.why.empty() ? Unusable(fontData_, atlas_->GetGlyphRangesDefault()) : read.why;
    if (why.empty()) {
        for (const float size : kFontSizes) {
            ImFontConfig config;
            // The bytes stay ours: one copy serves every size.
            config.FontDataOwnedByAtlas = false;
            ImFont* font =
                atlas_->AddFontFromMemoryTTF(fontData_.data(), static_cast<int>(fontData_.size()),
                                             size, &config, atlas_->GetGlyphRangesDefault());
            fonts_.emplace_back(size, font);
        }
        if (atlas_->Build())
            return;
        why = "has glyphs that cannot be drawn";
    }
    engine::Log::Warning("HUD: font '{}' {}; using the built-in font", engine::Log::Clip(fontPath),
                         why);
    atlas_->Clear();
    fonts_ = {{kBuiltInSize, atlas_->AddFontDefault()}};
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
