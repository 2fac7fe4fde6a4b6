#include "platform/render/RendererDrawList.h"

#include <typeinfo>

#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Prefetch.h"
#include "engine/Scene.h"

namespace platform {
namespace {

// Asks for every cache line of `object` to be fetched.
template <class T>
void FetchWhole(const T* object) {
    engine::Prefetch(object, static_cast<int>(sizeof(T) / 64 + 2));
}

}  // namespace

bool RendererDrawList::Matches(const engine::Scene& scene) const {
    return scene_ == &scene && version_ == scene.structureVersion();
}

void RendererDrawList::FetchObjects(const Node& node) const {
    // The objects lie all over the heap; asked for well ahead, they arrive
    // while the ones before them are placed.
    FetchWhole(node.transform);
    for (std::uint32_t i = 0; i < node.shapeCount; ++i)
        FetchWhole(shapes_[node.firstShape + i]);
}

void RendererDrawList::Rebuild(const engine::Scene& scene, Visitor& visitor) {
    scene_ = &scene;
    version_ = scene.structureVersion();
    nodes_.clear();
    shapes_.clear();
    scene.ForEachObject([&](const engine::GameObject& object) {
        if (object.transform().parent() == nullptr)
            AddSubtree(object, 0, false, visitor);
    });
}

void RendererDrawList::AddSubtree(const engine::GameObject& object, std::uint32_t depth,
                                  bool figureChild, Visitor& visitor) {
    if (!object.activeSelf())
        return;
    // A figure's parts lie scattered in memory: asking for all of them at
    // once overlaps the waits, which are most of the walk's time.
    const engine::Transform& transform = object.transform();
    for (std::size_t i = 1; i < object.componentCount(); ++i)
        __builtin_prefetch(&object.component(i));
    for (std::size_t i = 0; i < transform.childCount(); ++i)
        __builtin_prefetch(transform.GetChild(i));
    // Exact type checks are much cheaper than casts over a whole crowd; the
    // first component is always the transform.
    const engine::Animator* animator = nullptr;
    for (std::size_t i = 1; i < object.componentCount(); ++i) {
        const engine::Component& component = object.component(i);
        const std::type_info& type = typeid(component);
        if (type == typeid(engine::Animator))
            animator = static_cast<const engine::Animator*>(&component);
        // Interface layers are drawn by the HUD in screen pixels.
        if (type == typeid(engine::Canvas))
            return;
    }
    Node node{&transform,
              static_cast<std::uint32_t>(shapes_.size()),
              0,
              depth,
              object.handleIndex(),
              animator,
              figureChild ? FigurePartNamed(object.name) : FigurePart::none};
    for (std::size_t i = 1; i < object.componentCount(); ++i) {
        const engine::Component& component = object.component(i);
        if (typeid(component) == typeid(engine::MeshRenderer))
            shapes_.push_back(static_cast<const engine::MeshRenderer*>(&component));
    }
    node.shapeCount = static_cast<std::uint32_t>(shapes_.size()) - node.firstShape;
    const std::size_t at = nodes_.size();
    nodes_.push_back(node);
    visitor.Visit(node);
    for (std::size_t i = 0; i < transform.childCount(); ++i)
        AddSubtree(transform.GetChild(i)->gameObject(), depth + 1, animator != nullptr, visitor);
    // An empty branch (a hand, an anchor to carry things at) needs no place.
    if (node.shapeCount == 0 && !animator && nodes_.size() == at + 1)
        nodes_.pop_back();
}

}  // namespace platform
