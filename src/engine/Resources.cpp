/*
 * Keeps templates by path; registering a path again replaces its template, and a lookup returns by
 * value.
 */
#include "engine/Resources.h"

namespace engine {

void Resources::Register(std::string path, Prefab prefab) {
    prefabs_.insert_or_assign(std::move(path), std::move(prefab));
}

Prefab Resources::Load(std::string_view path) const {
    auto it = prefabs_.find(path);
    return it == prefabs_.end() ? Prefab() : it->second;
}

}  // namespace engine
