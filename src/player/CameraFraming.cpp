#include "player/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "player/CameraFollow.h"

namespace shopfloor {
namespace {

// A ray at or above the horizon is taken this far along instead.
constexpr float kHorizonReachUnits = 60;
// The share of the picture, from its middle, that the figure is kept in.
constexpr float kFigureRoom = 0.85f;
// The share of the picture, from its middle, that the figure's head may reach.
constexpr float kHeadRoom = 0.95f;
// A picture this much taller than wide, or more, takes the tall pitch (a phone held upright).
constexpr float kTallAspect = 9.0f / 16.0f;
// Taller pictures than 9:16 look down more steeply still, up to this share past it.
constexpr float kTallest = 1.5f;
// The interface never takes more of the picture's height than this.
constexpr float kMostCovered = 0.6f;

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
    if (lens)
        lens->SetLocalEulerAngles({Pitch(), 0, 0});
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
    if (minimumDepth <= 0)
        return;
    // The ground seen round the point the camera looks at grows in
    // proportion to its distance from it.
    const Footprint seen = SeenGround();
    const float depth = seen.high.y - seen.low.y;
    if (depth > 0 && depth < minimumDepth)
        offset->m_Offset.z *= minimumDepth / depth;
}

float CameraFraming::Pitch() const {
    const glm::vec2 screen = scene().screenSize;
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const float tall = std::clamp((1 - aspect) / (1 - kTallAspect), 0.0f, kTallest);
    return widePitch + (tallPitch - widePitch) * tall;
}

glm::vec2 CameraFraming::CoveredShares() const {
    const glm::vec2 screen = scene().screenSize;
    if (!(screen.y > 0))
        return glm::vec2(0);
    const glm::vec2 bands = screen.y > screen.x ? tallBands : wideBands;
    const glm::vec2 shares = bands * engine::CanvasScaler::ScaleFor(screen) / screen.y;
    const float total = shares.x + shares.y;
    return total > kMostCovered ? shares * (kMostCovered / total) : shares;
}

glm::vec2 CameraFraming::TargetLean() const {
    if (!figure || !goal)
        return glm::vec2(0);
    const glm::vec2 toGoal = Ground(*goal) - Ground(figure->position());
    const glm::vec2 lean = toGoal * goalLean;
    const float length = glm::length(lean);
    return length > maxLean ? lean * (maxLean / length) : lean;
}

CameraFraming::Footprint CameraFraming::SeenGround(float height) const {
    const engine::Camera& camera = *view;
    const engine::Transform& follower = camera.transform();
    const glm::vec2 screen = scene().screenSize;
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const glm::vec3 from = camera.viewPosition();
    // The camera's axes, each a walk up its parents, once for the five rays.
    const glm::vec3 forward = camera.forward();
    const glm::vec3 right = camera.right();
    const glm::vec3 up = camera.up();
    auto seen = [&](float x, float y) {
        const glm::vec3 ray =
            glm::normalize(forward + right * (x * tanHalf * aspect) + up * (y * tanHalf));
        // A camera pulled back for an upright picture sees the floor
        // further off than the horizon's stand-in: a downward ray is
        // followed all the way to the floor.
        const float reach = ray.y < -1e-3f ? (height - from.y) / ray.y : kHorizonReachUnits;
        return Ground(from + ray * reach) - Ground(follower.position());
    };
    // The follower (the camera's object or the one it hangs under) keeps its
    // offset from what it trails.
    glm::vec2 offset(0);
    if (const auto* follow = follower.gameObject().GetComponentInParent<CameraFollow>())
        offset = {follow->XOffset, follow->ZOffset};
    // Only the picture between the interface's bands counts.
    const glm::vec2 covered = CoveredShares();
    const float low = -1 + 2 * covered.y;
    const float high = 1 - 2 * covered.x;
    const float middle = (low + high) / 2;
    const glm::vec2 bottomLeft = seen(-1, low);
    const glm::vec2 bottomRight = seen(1, low);
    const glm::vec2 middleLeft = seen(-1, middle);
    const glm::vec2 middleRight = seen(1, middle);
    const glm::vec2 top = seen(0, high);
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
    glm::vec2 inside{KeepBetween(point.x, boundsMin.x - seen.low.x, boundsMax.x - seen.high.x),
                     KeepBetween(point.y, boundsMin.y - seen.low.y, boundsMax.y - seen.high.y)};
    // The goal's marker floating over it stays in the picture, even where the
    // view then shows past the shop's back.
    if (goal && goalMarkTop > 0) {
        const Footprint marked = SeenGround(goalMarkTop);
        inside.y = std::max(inside.y, goal->z - marked.high.y);
    }
    // Where the picture is narrower than the shop, the figure wins: it stays
    // in the inner part of the picture even when the view then shows past
    // the shop's edge.
    const glm::vec2 at = Ground(figure->position());
    const glm::vec2 margin = seen.high * kFigureRoom;
    const glm::vec2 nearMargin = seen.low * kFigureRoom;
    // Its head, and the stack it carries, stay in the picture too.
    const float headRoom = figureTop > 0 ? SeenGround(figureTop).high.y * kHeadRoom : margin.y;
    return {std::clamp(inside.x, at.x - margin.x, at.x - nearMargin.x),
            std::clamp(inside.y, at.y - std::min(margin.y, headRoom), at.y - nearMargin.y)};
}

}  // namespace shopfloor
