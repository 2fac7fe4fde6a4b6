/*
 * Turns the scene's canvas trees into one back-to-front sequence of objects and answers hit tests
 * against that same sequence. The walk gathers the root canvases, sorts them and passes each
 * active descendant to a callback. The two point queries run on top of it, so what is drawn last
 * is also what a press finds first. They compare the point with a rectangle scaled by the object's
 * world scale, and nothing is cached between calls.
 */
#include "platform/hud/InterfaceWalk.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"

namespace platform {
namespace {

bool IsCanvasRoot(const engine::GameObject& object) {
    const engine::Canvas* canvas = object.GetComponent<engine::Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled())
        return false;
    const engine::Transform* parent = object.transform().parent();
    // The search for an outer canvas starts at the parent, because starting at the object itself
    // could find its own canvas.
    return parent == nullptr ||
           parent->gameObject().GetComponentInParent<engine::Canvas>() == nullptr;
}

void VisitChildren(const engine::GameObject& object,
                   const std::function<void(const engine::GameObject&)>& visit) {
    const engine::Transform& transform = object.transform();
    for (std::size_t i = 0; i < transform.childCount(); ++i) {
        const engine::GameObject& child = transform.GetChild(i)->gameObject();
        // Skipping an inactive child skips everything below it too, so its descendants need no
        // check of their own.
        if (!child.activeSelf())
            continue;
        visit(child);
        VisitChildren(child, visit);
    }
}

// The rectangle of `size` pixels on `object`, centred on its screen position, holds `point`.
bool Covers(const engine::GameObject& object, glm::vec2 size, glm::vec2 point) {
    const glm::vec2 centre(object.transform().position());
    // A size of 100 by 40 at scale 2 gives half extents of 100 and 40; points exactly on the edge
    // count as inside.
    const glm::vec2 half = 0.5f * ScaledSize(object, size);
    return std::abs(point.x - centre.x) <= half.x && std::abs(point.y - centre.y) <= half.y;
}

}  // namespace

void ForEachInterfaceObject(const engine::Scene& scene,
                            const std::function<void(const engine::GameObject&)>& visit) {
    std::vector<const engine::GameObject*> roots;
    scene.ForEachObject([&](const engine::GameObject& object) {
        if (object.activeInHierarchy() && IsCanvasRoot(object))
            roots.push_back(&object);
    });
    // The sort must be stable: canvases of equal order keep the sequence in which the scene listed
    // them.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const engine::GameObject* a, const engine::GameObject* b) {
                         return a->GetComponent<engine::Canvas>()->sortingOrder <
                                b->GetComponent<engine::Canvas>()->sortingOrder;
                     });
    for (const engine::GameObject* root : roots)
        VisitChildren(*root, visit);
}

engine::Button* ButtonAt(const engine::Scene& scene, glm::vec2 point) {
    engine::Button* topmost = nullptr;
    ForEachInterfaceObject(scene, [&](const engine::GameObject& object) {
        engine::Button* button = object.GetComponent<engine::Button>();
        // Each later match replaces the earlier one, and later objects lie on top, so the last one
        // standing is the topmost.
        if (button && button->enabled() && Covers(object, button->size, point))
            topmost = button;
    });
    return topmost;
}

bool InterfaceAt(const engine::Scene& scene, glm::vec2 point) {
    if (ButtonAt(scene, point))
        return true;
    bool hit = false;
    ForEachInterfaceObject(scene, [&](const engine::GameObject& object) {
        const engine::Image* image = object.GetComponent<engine::Image>();
        // A fully transparent image does not catch the point.
        if (!image || !image->enabled() || image->color.a <= 0 ||
            !Covers(object, image->size, point))
            return;
        const engine::Canvas* layer = object.GetComponentInParent<engine::Canvas>();
        hit = hit || (layer && layer->blocksRaycasts);
    });
    return hit;
}

glm::vec2 ScaledSize(const engine::GameObject& object, glm::vec2 size) {
    const glm::vec3 scale = object.transform().lossyScale();
    // A mirrored object has a negative scale; without the absolute value its half extents would be
    // negative and no point could fall inside.
    return {size.x * std::abs(scale.x), size.y * std::abs(scale.y)};
}

}  // namespace platform
