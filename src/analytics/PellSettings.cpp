#include "analytics/PellSettings.h"

#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace shopfloor {

std::filesystem::path PellSettings::ResourceFile(const std::filesystem::path& assetsRoot) {
    return assetsRoot / (std::string(kResourcePath) + ".json");
}

PellSettings PellSettings::Load(const std::filesystem::path& file) {
    PellSettings settings;
    std::ifstream in(file);
    if (!in) {
        engine::Log::Error("Pell settings: cannot read '{}'; keys left empty", file.string());
        return settings;
    }
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (!root.is_object()) {
        engine::Log::Error("Pell settings: '{}' is not a JSON object; keys left empty",
                           file.string());
        return settings;
    }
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
        if (found->is_string())
            *value = found->get<std::string>();
        else
            engine::Log::Error("Pell settings: '{}' in '{}' is not text; left empty", name,
                               file.string());
    }
    return settings;
}

}  // namespace shopfloor
