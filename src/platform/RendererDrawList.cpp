/*
 * Flattens the scene's active objects into a list of nodes, parents before their children, and a
 * list of mesh renderers in which each node owns one unbroken run. Update walks the hierarchy
 * again only when the scene or its structure version differs from the last call, and answers
 * whether it did.
 */
#include "platform/RendererDrawList.h"

#include <algorithm>
#include <typeinfo>

#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"

namespace platform {

bool RendererDrawList::Update(const engine::Scene& scene) {
    if (scene_ == &scene && version_ == scene.structureVersion())
        return false;
    scene_ = &scene;
    version_ = scene.structureVersion();
    nodes_.clear();
    shapes_.clear();
    levels_ = 0;
    // Children are reached through their parents, so starting from anything but a root would list
    // them twice.
    scene.ForEachObject([&](const engine::GameObject& object) {
        if (object.transform().parent() == nullptr)
            AddSubtree(object, 0, false);
    });
    return true;
}

void RendererDrawList::AddSubtree(const engine::GameObject& object, std::uint32_t depth,
                                  bool figureChild) {
    if (!object.activeSelf())
        return;
    // Exact type checks are much cheaper than casts over a whole crowd; the
    // first component is always the transform.
    const engine::Animator* animator = nullptr;
    // Runs before anything is appended, so returning at a canvas leaves no trace of the object or
    // its children. Classes derived from these types do not match.
    for (std::size_t i = 1; i < object.componentCount(); ++i) {
        const std::type_info& type = typeid(object.component(i));
        if (type == typeid(engine::Animator))
            animator = static_cast<const engine::Animator*>(&object.component(i));
        // Interface layers are drawn by the HUD in screen pixels.
        if (type == typeid(engine::Canvas))
            return;
    }
    // Remembered to tell, after the recursion, whether any descendant was kept.
    const std::size_t at = nodes_.size();
    Node node{&object.transform(),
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
    // Counted before the children add theirs, which keeps the run unbroken: with 5 shapes listed
    // before and 2 of its own, a node holds shapes 5 and 6.
    node.shapeCount = static_cast<std::uint32_t>(shapes_.size()) - node.firstShape;
    nodes_.push_back(node);
    const engine::Transform& transform = object.transform();
    // Only direct children of an object with an animator are matched to figure parts by name;
    // grandchildren get none.
    for (std::size_t i = 0; i < transform.childCount(); ++i)
        AddSubtree(transform.GetChild(i)->gameObject(), depth + 1, animator != nullptr);
    // An empty branch (a hand, an anchor to carry things at) needs no place.
    if (node.shapeCount == 0 && !animator && nodes_.size() == at + 1)
        nodes_.pop_back();
    else
        levels_ = std::max<std::size_t>(levels_, depth + 1);
}

}  // namespace platform
