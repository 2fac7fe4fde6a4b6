#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace shopfloor {

/// The kit's settings: the analytics, social and attribution keys of this
/// app. Their values live in the settings file, never in the code.
struct PellSettings {
    /// The resource path the kit loads its settings by.
    static constexpr std::string_view kResourcePath = "Pell/Settings";

    std::string gaIosGameKey;
    std::string gaIosSecretKey;
    std::string gaAndroidGameKey;
    std::string gaAndroidSecretKey;
    std::string facebookAppId;
    std::string appflyerDevKey;
    std::string appflyerIosAppId;
    std::string EditorIdfa;

    /// The settings file of the resource under `assetsRoot`
    /// (<assetsRoot>/Pell/Settings.json).
    static std::filesystem::path ResourceFile(const std::filesystem::path& assetsRoot);

    /// Reads a JSON object with the fields above by name. A missing field is
    /// empty; a missing or unreadable file, or a field that is not text, is
    /// reported in one line and read as empty.
    static PellSettings Load(const std::filesystem::path& file);
};

}  // namespace shopfloor
