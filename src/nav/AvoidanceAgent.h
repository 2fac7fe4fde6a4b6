#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace nav {

class NavMeshSystem;

/// The plane an agent moves in.
enum class MovementPlane { Horizontal, Vertical };

/// The local-avoidance controller of one walking figure. Its owner sets a
/// steering target each frame and moves the figure by `Movement`. The scene's
/// navigation solves all agents together before Update, keeping them apart
/// and off walls, so a target set during one frame's Update steers the
/// figure from the next frame on.
class AvoidanceAgent : public engine::Component {
public:
    // The navigation's step solves every agent: an agent has no frame hooks.
    AvoidanceAgent() : Component(DataOnly{}) {}

    /// Radius of the figure's circle, units. [Limits: 0.05 <= value <= 5]
    float radius = 0.4f;
    /// How fast the velocity may change, units per second per second.
    /// [Limits: value > 0]
    float maxAcceleration = 10;
    /// How fast the figure turns toward where it walks: each frame of dt
    /// seconds takes it this many times dt of the way (at most all of it).
    /// 0: the solve foresees no turns for it.
    float turnRate = 0;

    void Awake() override;
    void OnDestroy() override;

    /// Steer toward `point` at `desiredSpeed`, never faster than `maxSpeed`
    /// (units per second; negative counts as 0).
    void SetTarget(const glm::vec3& point, float desiredSpeed, float maxSpeed);
    /// The displacement for a frame of `dt` seconds, level (y = 0): the solved
    /// velocity, never past the target, and along the navmesh when the figure
    /// stands on it. The figure's owner applies it.
    glm::vec3 Movement(float dt);
    /// `from` turned `turnRate` × `dt` of the way (a spherical interpolation)
    /// toward the rotation that looks along the level movement `step`, with
    /// the world's up as up. The solve works out the turn each agent will
    /// most likely take (by its foreseen movement, from its figure's rotation
    /// as the frame began) on the lanes; a turn asked for with the same
    /// rotation, movement and dt is taken from there, any other worked out here.
    glm::quat Turned(const glm::quat& from, const glm::vec3& step, float dt) const;

    /// A vector in the movement plane.
    glm::vec2 ToPlane(const glm::vec3& v) const { return {v.x, v.z}; }
    /// A point of the movement plane at `height` above it.
    glm::vec3 FromPlane(const glm::vec2& p, float height) const { return {p.x, height, p.y}; }
    /// Agents walk on the navmesh, which lies on the ground.
    MovementPlane plane() const { return MovementPlane::Horizontal; }

    /// False until the first SetTarget: the agent stands.
    bool hasTarget() const { return hasTarget_; }
    glm::vec3 target() const { return target_; }
    float desiredSpeed() const { return desiredSpeed_; }
    float maxSpeed() const { return maxSpeed_; }
    /// The velocity chosen for this frame (level).
    glm::vec3 velocity() const;

private:
    // The scene's navigation, which lives as long as the scene.
    NavMeshSystem* system_ = nullptr;
    int slot_ = -1;
    bool hasTarget_ = false;
    glm::vec3 target_{0};
    float desiredSpeed_ = 0;
    float maxSpeed_ = 0;
};

}  // namespace nav
