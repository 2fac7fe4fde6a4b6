#pragma once
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace engine {

/// Placement of a game object: local position, rotation and scale under its
/// parent, with the world placement derived. Children keep sibling order.
class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    /// Moves under `parent` (null: the scene's top level). With
    /// `worldPositionStays` the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    std::size_t childCount() const { return children_.size(); }
    /// Grows whenever a child comes, goes or moves among its siblings: one
    /// who keeps what it found among the children looks again only then.
    std::uint64_t childrenVersion() const { return childrenVersion_; }
    /// The child at `index` in sibling order, null when out of range.
    Transform* GetChild(std::size_t index) const;
    int GetSiblingIndex() const;
    /// Moves this transform to `index` among its siblings (clamped; -1 is last).
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }

    /// Grows whenever the local position, rotation or scale is set or the
    /// parent changes: one who keeps what it worked out from the world
    /// placement works it out again only then (a parent's change shows in
    /// the parent's count).
    std::uint64_t placementVersion() const { return placementVersion_; }

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position) {
        localPosition_ = position;
        ++placementVersion_;
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale) {
        localScale_ = scale;
        ++placementVersion_;
    }

    // The world placement is asked for all the time (a crowd asks thousands
    // of times a frame), mostly of objects at the top level: inline.
    glm::vec3 position() const {
        return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    }
    void SetPosition(const glm::vec3& position);
    glm::quat rotation() const {
        return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    }
    void SetRotation(const glm::quat& rotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// The world scale, ignoring any skew a rotated parent may add.
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    /// Turns so that forward points at `worldPoint`; no turn when already there.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

    glm::mat4 localToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& localPoint) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& worldPoint) const;

    /// True when `ancestor` is this transform or above it.
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t childrenVersion_ = 0;
    std::uint64_t placementVersion_ = 0;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
};

}  // namespace engine
