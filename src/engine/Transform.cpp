/*
 * Links objects into a tree of raw parent and child pointers and converts between local and world
 * placement. Only the local position, rotation and scale are stored; world values are worked out
 * afresh on each call by recursing up through the parents, and the world setters turn their
 * argument into local values under the current parent. Each change of placement or sibling order
 * also raises a version counter, which lets holders of derived values notice it. Reparenting ties
 * the two halves together: it reads the world placement, relinks, then writes that placement back
 * through the setters.
 */
#include "engine/Transform.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Scene.h"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    const bool cycle = parent && (parent == this || parent->IsChildOf(*this));
    SHOPFLOOR_ASSERT(!cycle, "a transform cannot move under itself or under its own child");
    // A loop in the parent chain would keep the recursive world getters and IsChildOf from ever
    // ending, so the move is also refused here, with the tree untouched, if execution gets past
    // the assert.
    if (cycle) {
        Log::Error("TRANSFORM: {}: cannot move under itself or its own child {}", gameObject().name,
                   parent->gameObject().name);
        return;
    }
    // A destroyed object is freed at the end of the frame; no live one may point at it.
    if (gameObject().destroyed()) {
        Log::Warning("TRANSFORM: {}: destroyed, cannot change parent", gameObject().name);
        return;
    }
    if (parent && parent->gameObject().destroyed()) {
        Log::Warning("TRANSFORM: {}: cannot move under destroyed {}", gameObject().name,
                     parent->gameObject().name);
        return;
    }
    // Read while the old parent is still linked; after the detach these getters would answer for a
    // different chain.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();

    DetachFromParent();
    parent_ = parent;
    ++placementVersion_;
    if (parent_) {
        parent_->children_.push_back(this);
        ++parent_->childrenVersion_;
    }
    // DetachFromParent returns early for a top-level object, so the scene has to be told here as
    // well.
    scene().StructureChanged();

    // Must follow the assignment of parent_, because both setters convert through the new parent.
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1);
        // A world scale of 3 under a parent scale of 2 becomes a local 1.5. An axis the parent
        // flattens to 0 cannot be divided out and gets 0.
        localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                                parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                                parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
        ++placementVersion_;
    }
    gameObject().UpdateActiveInHierarchy(parent_ == nullptr ||
                                         parent_->gameObject().activeInHierarchy());
}

void Transform::DetachFromParent() {
    if (!parent_)
        return;
    // Children are mostly taken away newest first (a pile emptied, a stack
    // unloaded): look from the back.
    auto& siblings = parent_->children_;
    const auto at = std::find(siblings.rbegin(), siblings.rend(), this);
    // A reverse iterator's base() points one element further on, hence the step before converting:
    // removing B from A, B, C, at.base() is C and next(at).base() is B.
    if (at != siblings.rend())
        siblings.erase(std::next(at).base());
    ++parent_->childrenVersion_;
    parent_ = nullptr;
    ++placementVersion_;
    scene().StructureChanged();
}

Transform* Transform::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    // Taken out before counting, so index means the place in the final order. Among four siblings
    // last is 3: index 1 gives second place, while 3, 9 or any negative number gives the end.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const int last = static_cast<int>(siblings.size());
    const int at = (index < 0 || index > last) ? last : index;
    siblings.insert(siblings.begin() + at, this);
    ++parent_->childrenVersion_;
    scene().StructureChanged();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
    // InverseTransformPoint undoes this rotation with its conjugate, which equals the inverse only
    // at unit length.
    localRotation_ = glm::normalize(rotation);
    ++placementVersion_;
}

glm::vec3 Transform::localEulerAngles() const {
    return math::ToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = math::FromEuler(degrees);
    ++placementVersion_;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::SetPosition(const glm::vec3& position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    ++placementVersion_;
}

void Transform::SetRotation(const glm::quat& rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left; swapping the
    // factors would give another rotation.
    const glm::quat local = parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation;
    localRotation_ = glm::normalize(local);
    ++placementVersion_;
}

glm::vec3 Transform::eulerAngles() const {
    return math::ToEuler(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(math::FromEuler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 direction = worldPoint - position();
    // Compares squared length, so points nearer than about 1e-6 units count as reached; so short a
    // direction gives no dependable facing.
    if (glm::dot(direction, direction) < 1e-12f)
        return;
    SetRotation(math::LookRotation(direction, worldUp));
}

// Walking the hierarchy one scale, rotation and translation at a time gives
// the same point as the matrices, without building or inverting any.
glm::vec3 Transform::TransformPoint(const glm::vec3& localPoint) const {
    // Scale, then rotation, then translation: with scale 2, no rotation and position x = 5, local
    // x = 1 lands at 7.
    const glm::vec3 inParent = localPosition_ + localRotation_ * (localScale_ * localPoint);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& worldPoint) const {
    // Undoes the topmost ancestor first and this transform last, the reverse of TransformPoint; in
    // that example 7 goes back through 2 to 1.
    const glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
    const glm::vec3 unrotated = glm::conjugate(localRotation_) * (inParent - localPosition_);
    // A flattened axis has no inverse; points on it map to 0 along it.
    auto undo = [](float value, float scale) { return scale != 0 ? value / scale : 0.0f; };
    return {undo(unrotated.x, localScale_.x), undo(unrotated.y, localScale_.y),
            undo(unrotated.z, localScale_.z)};
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

}  // namespace engine
