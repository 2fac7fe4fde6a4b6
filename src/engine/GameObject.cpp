/*
 * Owns an object's components and carries activation changes down the hierarchy. The constructor
 * links the transform by hand, while later components go through Attach. SetActive changes the
 * object's own flag, and UpdateActiveInHierarchy combines it with the parent's state and descends
 * only where the result changed.
 */
#include "engine/GameObject.h"

#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene) {
    // The transform is the first component and needs no hooks.
    auto transform = std::make_unique<Transform>();
    transform->owner_ = this;
    transform->transform_ = transform.get();
    transform->scene_ = &scene;
    transform->RefreshActiveAndEnabled();
    // The transform is never passed to Register, so it is marked as already awoken and started.
    transform->awoken_ = true;
    transform->started_ = true;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    component->transform_ = transform_;
    component->scene_ = scene_;
    component->RefreshActiveAndEnabled();
    // Taken before the move below, which leaves the component pointer null.
    Component& attached = *component;
    components_.push_back(std::move(component));
    scene_->StructureChanged();
    // Registration comes last, when the component is already linked, refreshed and owned.
    scene_->Register(attached);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_)
        return;
    activeSelf_ = active;
    scene_->StructureChanged();
    const Transform* parent = transform_->parent();
    // A root has no parent to hold it back, so its own flag decides.
    UpdateActiveInHierarchy(parent == nullptr || parent->gameObject().activeInHierarchy());
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool active = parentActive && activeSelf_;
    // A child switched off itself stays inactive when its parent is activated, so its whole
    // subtree is skipped.
    if (active == activeInHierarchy_)
        return;
    activeInHierarchy_ = active;
    // Every component reads the new state before the first hook runs.
    for (const auto& component : components_)
        component->RefreshActiveAndEnabled();
    // Routines end with deactivation and are not restarted by activation.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Indexing survives a hook that attaches another component and reallocates the vector;
        // this reference stays valid because the component lives on the heap.
        Component& component = *components_[i];
        if (!active)
            scene_->routines().StopAll(component);
        scene_->NotifyEnabled(component);
    }
    for (std::size_t i = 0; i < transform_->childCount(); ++i) {
        transform_->GetChild(i)->gameObject().UpdateActiveInHierarchy(active);
    }
}

}  // namespace engine
