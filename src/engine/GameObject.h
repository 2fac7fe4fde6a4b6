#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

/// A scene object: a name, a tag, a layer, an active flag, one transform and
/// the components that give it behaviour. Created and destroyed by its scene.
class GameObject : public Object {
public:
    std::string name;
    std::string tag;
    /// 0 to 31; ray tests and physics filter on it.
    int layer = 0;

    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return *scene_; }
    Transform& transform() const { return *transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Deactivating stops the frame hooks, trigger events and routines of this
    /// object and its children; their scheduled calls still fire.
    void SetActive(bool active);
    bool CompareTag(std::string_view other) const { return tag == other; }
    /// False from the moment the object is destroyed.
    bool destroyed() const { return destroyed_; }

    /// Adds a component. On a live object its Awake runs before this returns;
    /// while a template or scene is being built, once the build is complete.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->hooks_ = Component::DeclaredHooks<T>();
        component->cacheLines_ = Component::CacheLines<T>();
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (component->destroyed_)
                continue;
            if (T* match = As<T>(*component))
                return match;
        }
        return nullptr;
    }
    /// On this object or the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent()) {
            if (T* match = t->gameObject().GetComponent<T>())
                return match;
        }
        return nullptr;
    }
    /// On this object or the first descendant (depth first) that has one.
    template <class T>
    T* GetComponentInChildren() const {
        if (T* match = GetComponent<T>())
            return match;
        for (std::size_t i = 0; i < transform_->childCount(); ++i) {
            if (T* match = transform_->GetChild(i)->gameObject().GetComponentInChildren<T>()) {
                return match;
            }
        }
        return nullptr;
    }

    std::size_t componentCount() const { return components_.size(); }
    Component& component(std::size_t index) const {
        SHOPFLOOR_ASSERT(index < components_.size(), "component index out of range");
        return *components_[index];
    }

private:
    friend class Scene;
    friend class Transform;
    /// `component` as a T, or none. Most components looked at are not the
    /// one sought, and a search of their class tree costs several times a
    /// check of their type (most of all in the browser's build): a component
    /// of exactly that type needs no search, nor one that is not when T is final.
    template <class T>
    static T* As(Component& component) {
        if (typeid(component) == typeid(T))
            return static_cast<T*>(&component);
        if constexpr (std::is_final_v<T>)
            return nullptr;
        else
            return dynamic_cast<T*>(&component);
    }
    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren() const {
    return owner_->GetComponentInChildren<T>();
}

}  // namespace engine
