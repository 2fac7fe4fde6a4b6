#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/Prefab.h"

namespace engine {

/// Templates registered under resource paths ("FlyCash", "waiting").
class Resources {
public:
    void Register(std::string path, Prefab prefab);
    /// The template under `path`, or the empty template.
    Prefab Load(std::string_view path) const;

private:
    std::map<std::string, Prefab, std::less<>> prefabs_;
};

}  // namespace engine
