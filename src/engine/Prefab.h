#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;

/// A template of a scene object: it builds a fresh object's components,
/// fields and children. Copies are made with `Scene::Instantiate`.
class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Builder build)
        : data_(std::make_shared<const Data>(Data{std::move(name), std::move(build)})) {}

    explicit operator bool() const { return data_ != nullptr; }
    /// The name copies get; empty for the empty template.
    const std::string& name() const;
    void Build(GameObject& root) const { data_->build(root); }

private:
    struct Data {
        std::string name;
        Builder build;
    };
    std::shared_ptr<const Data> data_;
};

}  // namespace engine
