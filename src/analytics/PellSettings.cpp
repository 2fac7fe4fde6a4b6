/*
 * Finds and reads the kit's JSON settings file. Load starts from empty settings and returns them
 * after logging if the file cannot be used as a whole; otherwise it fills the fields one by one,
 * so one bad field does not cost the others.
 */
#include "analytics/PellSettings.h"

#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace shopfloor {

std::filesystem::path PellSettings::ResourceFile(const std::filesystem::path& assetsRoot) {
    // The path is a string_view, which cannot be joined to text with +, so a string is made first.
    return assetsRoot / (std::string(kResourcePath) + ".json");
}

PellSettings PellSettings::Load(const std::filesystem::path& file) {
    PellSettings settings;
    // A folder opens as a stream on Linux; only a regular file is read.
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(file, ec))
        in.open(file, std::ios::binary);
    // Covers a missing file, a folder and a file that fails to open.
    if (!in.is_open()) {
        engine::Log::Error("Pell settings: cannot read '{}'{}; keys left empty", file.string(),
                           std::filesystem::is_directory(file, ec) ? " (it is a folder)" : "");
        return settings;
    }
    nlohmann::json root;
    try {
        // With false as the last argument, bad syntax gives a discarded value and no exception;
        // the object check below then catches it, as it does an empty file.
        root = nlohmann::json::parse(in, nullptr, false);
    } catch (const std::ios_base::failure& e) {
        // The file stream throws on a failed read (a failing disk) whatever its exception mask.
        engine::Log::Error("Pell settings: cannot read '{}': {}; keys left empty", file.string(),
                           e.what());
        return settings;
    }
    if (!root.is_object()) {
        engine::Log::Error("Pell settings: '{}' is not a JSON object; keys left empty",
                           file.string());
        return settings;
    }
    // Pairs each key in the file with the field it fills; a new setting needs a line here to be
    // read.
    std::pair<const char*, std::string*> fields[] = {
        {"gaIosGameKey", &settings.gaIosGameKey},
        {"gaIosSecretKey", &settings.gaIosSecretKey},
        {"gaAndroidGameKey", &settings.gaAndroidGameKey},
        {"gaAndroidSecretKey", &settings.gaAndroidSecretKey},
        {"facebookAppId", &settings.facebookAppId},
        {"appflyerDevKey", &settings.appflyerDevKey},
        {"appflyerIosAppId", &settings.appflyerIosAppId},
        {"EditorIdfa", &settings.EditorIdfa},
    };
    for (auto& [name, value] : fields) {
        const auto found = root.find(name);
        if (found == root.end())
            continue;
        // Numbers are not converted: an app id written as 123 without quotes is reported and stays
        // empty.
        if (found->is_string())
            *value = found->get<std::string>();
        else
            engine::Log::Error("Pell settings: '{}' in '{}' is not text; left empty", name,
                               file.string());
    }
    return settings;
}

}  // namespace shopfloor
