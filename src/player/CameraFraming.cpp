#include "player/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "player/CameraFollow.h"

namespace shopfloor {
namespace {

// A ray at or above the horizon is taken this far along instead.
constexpr float kHorizonReachUnits = 60;
// The share of the picture, from its middle, that the figure is kept in.
constexpr float kFigureRoom = 0.85f;

glm::vec2 Ground(glm::vec3 point) {
    return {point.x, point.z};
}

// The middle of [low, high], or of the values' own range when it is empty.
float KeepBetween(float value, float low, float high) {
    return low > high ? (low + high) / 2 : std::clamp(value, low, high);
}

}  // namespace

void CameraFraming::LateUpdate() {
    const float t = std::clamp(scene().time.deltaTime * leanRate, 0.0f, 1.0f);
    lean_ += (TargetLean() - lean_) * t;
    Frame();
}

void CameraFraming::Frame() {
    if (!figure)
        return;
    PullBack();
    const glm::vec2 point = KeepInside(Ground(figure->position()) + lean_);
    transform().SetPosition({point.x, 0, point.y});
}

void CameraFraming::PullBack() {
    engine::CameraOffset* offset =
        view ? view->gameObject().GetComponent<engine::CameraOffset>() : nullptr;
    if (!offset)
        return;
    if (!depth_)
        depth_ = offset->m_Offset.z;
    const glm::vec2 screen = scene().screenSize;
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const float tanHalf = std::tan(glm::radians(view->fieldOfView) * 0.5f);
    // The picture's width across its middle, at the distance of what it centres on.
    const float widthPerDistance = 2 * tanHalf * aspect;
    const float distance = std::abs(*depth_);
    const float needed = widthPerDistance > 0 ? minimumWidth / widthPerDistance : distance;
    offset->m_Offset.z = std::copysign(std::max(distance, needed), *depth_);
}

glm::vec2 CameraFraming::TargetLean() const {
    if (!figure || !goal)
        return glm::vec2(0);
    const glm::vec2 toGoal = Ground(*goal) - Ground(figure->position());
    const glm::vec2 lean = toGoal * goalLean;
    const float length = glm::length(lean);
    return length > maxLean ? lean * (maxLean / length) : lean;
}

CameraFraming::Footprint CameraFraming::SeenGround() const {
    const engine::Camera& camera = *view;
    const engine::Transform& follower = camera.transform();
    const glm::vec2 screen = scene().screenSize;
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const glm::vec3 from = camera.viewPosition();
    auto seen = [&](float x, float y) {
        const glm::vec3 ray =
            glm::normalize(camera.forward() + camera.right() * (x * tanHalf * aspect) +
                           camera.up() * (y * tanHalf));
        // A camera pulled back for an upright picture sees the floor
        // further off than the horizon's stand-in: a downward ray is
        // followed all the way to the floor.
        const float reach = ray.y < -1e-3f ? -from.y / ray.y : kHorizonReachUnits;
        return Ground(from + ray * reach) - Ground(follower.position());
    };
    // The follower keeps its offset from what it trails.
    glm::vec2 offset(0);
    if (const auto* follow = follower.gameObject().GetComponent<CameraFollow>())
        offset = {follow->XOffset, follow->ZOffset};
    const glm::vec2 bottomLeft = seen(-1, -1);
    const glm::vec2 bottomRight = seen(1, -1);
    const glm::vec2 middleLeft = seen(-1, 0);
    const glm::vec2 middleRight = seen(1, 0);
    const glm::vec2 top = seen(0, 1);
    Footprint footprint;
    footprint.low = {std::min(bottomLeft.x, middleLeft.x), std::min(bottomLeft.y, bottomRight.y)};
    footprint.high = {std::max(bottomRight.x, middleRight.x), top.y};
    footprint.low += offset;
    footprint.high += offset;
    return footprint;
}

glm::vec2 CameraFraming::KeepInside(glm::vec2 point) const {
    if (!view || !figure)
        return point;
    const Footprint seen = SeenGround();
    const glm::vec2 inside{
        KeepBetween(point.x, boundsMin.x - seen.low.x, boundsMax.x - seen.high.x),
        KeepBetween(point.y, boundsMin.y - seen.low.y, boundsMax.y - seen.high.y)};
    // Where the picture is narrower than the shop, the figure wins: it stays
    // in the inner part of the picture even when the view then shows past
    // the shop's edge.
    const glm::vec2 at = Ground(figure->position());
    const glm::vec2 margin = seen.high * kFigureRoom;
    const glm::vec2 nearMargin = seen.low * kFigureRoom;
    return {std::clamp(inside.x, at.x - margin.x, at.x - nearMargin.x),
            std::clamp(inside.y, at.y - margin.y, at.y - nearMargin.y)};
}

}  // namespace shopfloor
