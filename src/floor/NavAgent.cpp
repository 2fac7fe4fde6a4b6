#include "floor/NavAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/MathUtil.h"
#include "engine/RequiredPart.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "nav/NavMeshSystem.h"

namespace shopfloor {
namespace {

// Each frame the walker turns this many times the frame's duration of the
// way toward where it walks.
constexpr float kTurnRate = 5;

/// The factor along a → b of the farther point where the line meets the
/// circle of `radius` around `center`; the foot of the perpendicular when the
/// circle does not reach the line; 1 for a segment shorter than 0.00001.
float LineCircleFactor(const glm::vec2& center, const glm::vec2& a, const glm::vec2& b,
                       float radius) {
    const float length = glm::length(b - a);
    if (length <= 0.00001f)
        return 1;
    const glm::vec2 direction = (b - a) / length;
    const glm::vec2 fromCenter = a - center;
    const float along = glm::dot(fromCenter, direction);
    const float discriminant =
        std::max(along * along - (glm::dot(fromCenter, fromCenter) - radius * radius), 0.0f);
    return (-along + std::sqrt(discriminant)) / length;
}

/// The distance from `a` to `b` in the movement plane of `plane`.
float PlaneDistance(const nav::AvoidanceAgent& plane, const glm::vec3& a, const glm::vec3& b) {
    return glm::length(plane.ToPlane(a - b));
}

}  // namespace

void NavAgent::Awake() {
    curstopSpeed = stopspeed;
    controller_ = engine::FetchRequiredPart<nav::AvoidanceAgent>(
        *this, {"NAV", "AvoidanceAgent", "cannot walk"});
    // The navigation then works out the turns with the walks, on its lanes.
    if (nav::AvoidanceAgent* controller = controller_.get())
        controller->turnRate = kTurnRate;
}

void NavAgent::SetTarget(const glm::vec3& to, const glm::vec3& look) {
    target = to;
    targetSet_ = true;
    needlook = {look.x, 0, look.z};
    curstopSpeed = stopspeed;
    SearchPath();
}

void NavAgent::SearchPath() {
    if (!controller_)
        return;
    canSearchAgain = false;
    nextRepathTime_ = scene().time.time + repathRate * (scene().random.Value() + 0.5f);
    scene().System<nav::NavMeshSystem>().RequestPath(
        transform().position(), target, engine::Ref<engine::Component>(this),
        [this](const nav::PathAnswer& answer) { OnPathComplete(answer); });
}

void NavAgent::OnPathComplete(const nav::PathAnswer& answer) {
    // An error answer has length 0 too: it must leave the agent without a
    // path (and let the refresh try again) rather than count as a short walk.
    if (answer.error || answer.points.empty()) {
        canSearchAgain = true;
        pathCount_ = 0;
        wp = 0;
        return;
    }
    // A walk of less than 0.1 is no walk: the current path, if any, goes on.
    if (answer.totalLength < 0.1f) {
        canSearchAgain = false;
        return;
    }
    canSearchAgain = true;
    TakePath(answer.points);
    wp = 0;
    SkipPassedPoints(answer.start);
}

void NavAgent::TakePath(const std::vector<glm::vec3>& points) {
    pathCount_ = points.size();
    if (pathCount_ <= kShortPath)
        std::copy(points.begin(), points.end(), shortPath_.begin());
    else
        longPath_ = points;
}

void NavAgent::SkipPassedPoints(const glm::vec3& start) {
    if (moveNextDist <= 0)
        return;
    glm::vec3 d = transform().position() - start;
    d.y = 0;
    const float travelled = glm::length(d);
    const std::span<const glm::vec3> path = pathPoints();
    const int last = static_cast<int>(path.size()) - 1;
    const nav::AvoidanceAgent& plane = *controller_;
    // d is deliberately not normalised: the probe runs ahead of the agent
    // the farther the agent has come, as the walk has always done.
    for (float t = 0; t <= travelled; t += 0.6f * moveNextDist) {
        const glm::vec3 probe = start + d * t;
        wp -= 1;
        do {
            wp += 1;
        } while (wp < last && PlaneDistance(plane, probe, path[wp]) < moveNextDist);
    }
}

void NavAgent::Update() {
    nav::AvoidanceAgent* controller = controller_.get();
    if (!controller)
        return;
    engine::Scene& world = scene();
    engine::Transform& self = transform();
    const float dt = world.time.deltaTime;
    if (targetSet_ && world.time.time >= nextRepathTime_ && canSearchAgain)
        SearchPath();
    glm::vec3 pos = self.position();
    const std::span<const glm::vec3> path = pathPoints();
    if (path.empty()) {
        move = false;
        controller->SetTarget(pos, maxSpeed, maxSpeed);
        return;
    }

    const int last = static_cast<int>(path.size()) - 1;
    while (wp == 0 || (wp < last && PlaneDistance(*controller, path[wp], pos) < moveNextDist))
        wp += 1;
    if (wp - 1 < 0 || wp > last)
        return;

    const glm::vec3 p1 = path[wp - 1];
    const glm::vec3 p2 = path[wp];
    const float f = std::clamp(LineCircleFactor(controller->ToPlane(pos), controller->ToPlane(p1),
                                                controller->ToPlane(p2), moveNextDist),
                               0.0f, 1.0f);
    const glm::vec3 waypoint = p1 + (p2 - p1) * f;
    float remaining =
        PlaneDistance(*controller, pos, waypoint) + PlaneDistance(*controller, waypoint, p2);
    for (int i = wp; i < last; ++i)
        remaining += PlaneDistance(*controller, path[i], path[i + 1]);
    const float slowdown = slowdownDistance > 0 ? remaining / slowdownDistance : 1.0f;
    const float desired = std::clamp(slowdown, 0.0f, 1.0f) * maxSpeed;

    if (desired <= curstopSpeed) {
        Arrive();
        return;
    }

    if (CheckDue(dt)) {
        // Others standing at or around the very end of the path (walkers
        // crowding the exit, a figure on the spot) can keep the walker off it
        // for good, and a crowd jostles it enough that it never looks stuck:
        // within its own radius of the end, the walk is over, moving or not.
        if (remaining <= controller->radius) {
            Arrive();
            return;
        }
        if (MovedLittle(pos) && widenWhenStuck)
            curstopSpeed += 0.4f;
    }

    const glm::vec3 steer = pos + engine::math::Normalized(waypoint - pos) * remaining;
    controller->SetTarget(steer, desired, maxSpeed);
    move = true;
    const glm::vec3 delta = controller->Movement(dt);
    TurnToward(self, *controller, delta, dt);
    pos += delta;
    StickToGround(*controller, pos);
    self.SetPosition(pos);
}

bool NavAgent::CheckDue(float dt) {
    keeptime += dt;
    if (keeptime <= 1)
        return false;
    keeptime = 0;
    return true;
}

bool NavAgent::MovedLittle(const glm::vec3& pos) {
    if (glm::distance(pos, lastcheckpos) <= 0.3f)
        return true;
    lastcheckpos = pos;
    return false;
}

void NavAgent::Arrive() {
    pathCount_ = 0;
    keeptime = 0;
    scene().System<engine::TweenSystem>().LookAt(gameObject(), needlook, 0.2f);
    curstopSpeed = stopspeed;
    if (onArrived)
        onArrived();
}

void NavAgent::TurnToward(engine::Transform& self, const nav::AvoidanceAgent& controller,
                          const glm::vec3& delta, float dt) {
    if (dt <= 0 || glm::length(delta) / dt <= 0.01f)
        return;
    self.SetRotation(controller.Turned(self.rotation(), delta, dt));
}

void NavAgent::StickToGround(const nav::AvoidanceAgent& plane, glm::vec3& pos) {
    // The ground hardly changes over a few steps: a customer casts its ray
    // again only once it has walked a little way from the last one, and
    // keeps the height that ray found until then.
    constexpr float kGroundRayStep = 0.4f;
    if (groundRayAt_ && PlaneDistance(plane, pos, *groundRayAt_) < kGroundRayStep)
        return;
    const physics::PhysicsWorld* world = scene().FindSystem<physics::PhysicsWorld>();
    if (!world)
        return;
    groundRayAt_ = pos;
    if (const auto hit = world->Raycast(pos + glm::vec3(0, 1, 0), {0, -1, 0}, 2, groundMask))
        pos.y = hit->point.y;
}

}  // namespace shopfloor
