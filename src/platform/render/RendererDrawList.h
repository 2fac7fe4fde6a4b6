#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/RendererFigurePose.h"

namespace engine {
class Animator;
class GameObject;
class MeshRenderer;
class Scene;
class Transform;
}  // namespace engine

namespace platform {

/// What the renderer draws of a scene, as one flat list in the order it
/// places the shapes: every object that is switched on and has shapes, a
/// figure's animator or such objects below it, each after its parent.
///
/// Walking the object tree itself is a chain of waits for memory (object,
/// component list, components, child list, child, ...), most of a crowded
/// frame's gathering; the list hands over each object's transform and
/// shapes directly, known many steps ahead. The tree changes now and then,
/// its placements every frame: the list is made again from the tree
/// whenever the scene's structure version moves, and that version moves
/// with every change that could free what the list points at. Whether a
/// shape or an animator is switched on is read every frame, not kept.
class RendererDrawList {
public:
    struct Node {
        const engine::Transform* transform;
        /// The shapes on the object: `shapes()` from `firstShape` on.
        std::uint32_t firstShape;
        std::uint32_t shapeCount;
        /// 0 for an object at the top level; its parent is the nearest
        /// node before it one level up.
        std::uint32_t depth;
        /// The object's number in the handle table, which sets a figure's phase.
        std::uint32_t handleIndex;
        /// The animator that makes the object a figure, or null.
        const engine::Animator* animator;
        /// Which part of its parent's figure it is, if its parent has an animator.
        FigurePart part;
    };

    /// Whom the nodes are handed to, in order.
    class Visitor {
    public:
        virtual void Visit(const Node& node) = 0;

    protected:
        ~Visitor() = default;
    };

    /// Hands every node of `scene` to `visitor` in order. When the tree
    /// changed, the list is made again on the way, each node handed over as
    /// soon as it is found, while its object is fresh in the cache.
    /// `visitor` must neither change the tree nor free any of it.
    template <class SomeVisitor>
    void Walk(const engine::Scene& scene, SomeVisitor& visitor) {
        if (!Matches(scene)) {
            Rebuild(scene, visitor);
            return;
        }
        // Called as its own type, which may place the node in line.
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            FetchAhead(i + kNodesAhead);
            visitor.SomeVisitor::Visit(nodes_[i]);
        }
    }

    const std::vector<const engine::MeshRenderer*>& shapes() const { return shapes_; }

private:
    // How many nodes ahead of the one handed over its objects are fetched.
    static constexpr std::size_t kNodesAhead = 8;

    bool Matches(const engine::Scene& scene) const;
    void FetchAhead(std::size_t node) const {
        if (node < nodes_.size())
            FetchObjects(nodes_[node]);
    }
    void FetchObjects(const Node& node) const;
    void Rebuild(const engine::Scene& scene, Visitor& visitor);
    void AddSubtree(const engine::GameObject& object, std::uint32_t depth, bool figureChild,
                    Visitor& visitor);

    const engine::Scene* scene_ = nullptr;
    std::uint64_t version_ = 0;
    std::vector<Node> nodes_;
    std::vector<const engine::MeshRenderer*> shapes_;
};

}  // namespace platform
