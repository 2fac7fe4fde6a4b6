/*
 * Registers a figure with the scene's navigation and forwards its movement, turn and velocity
 * queries by slot. Steering flows the other way: SetTarget only stores values, which the solver
 * copies when it next gathers its agents.
 */
#include "nav/AvoidanceAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "nav/AvoidanceSolver.h"
#include "nav/NavMeshSystem.h"

namespace nav {
namespace {

float Speed(float value) {
    // Infinity also becomes 0, so an unlimited speed stops the agent.
    return std::isfinite(value) ? std::max(value, 0.0f) : 0.0f;
}

}  // namespace

void AvoidanceAgent::Awake() {
    // Movement cuts each step at the target, so this start value holds the figure in place until
    // SetTarget.
    target_ = transform().position();
    system_ = &scene().System<NavMeshSystem>();
    slot_ = system_->AddAgent(*this);
}

void AvoidanceAgent::OnDestroy() {
    if (system_)
        system_->RemoveAgent(slot_);
    // The solver hands freed slots to later agents, so a kept number could reach another figure.
    slot_ = -1;
}

void AvoidanceAgent::SetTarget(const glm::vec3& point, float desiredSpeed, float maxSpeed) {
    // Checked before anything is stored, so a rejected call leaves the old speeds too.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
        engine::Log::Warning(
            "NAV: agent '{}' was given a target that is not a number; it keeps its last",
            gameObject().name);
        return;
    }
    target_ = point;
    desiredSpeed_ = Speed(desiredSpeed);
    maxSpeed_ = Speed(maxSpeed);
    hasTarget_ = true;
}

glm::vec3 AvoidanceAgent::Movement(float dt) {
    return system_ ? system_->AgentMovement(slot_, transform().position(), target_, dt)
                   : glm::vec3(0);
}

glm::quat AvoidanceAgent::Turned(const glm::quat& from, const glm::vec3& step, float dt) const {
    // Capped at the full turn: rate 10 over 0.02 s gives 0.2, over 0.5 s gives 1.
    return system_ ? system_->AgentTurned(slot_, from, step, dt, turnRate)
                   : TurnedToward(from, step, std::min(turnRate * dt, 1.0f));
}

glm::vec3 AvoidanceAgent::velocity() const {
    return system_ ? system_->AgentVelocity(slot_) : glm::vec3(0);
}

}  // namespace nav
