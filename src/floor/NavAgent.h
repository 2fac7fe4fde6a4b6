#pragma once
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "nav/AvoidanceAgent.h"
#include "nav/PathAnswer.h"
#include "physics/PhysicsWorld.h"

namespace shopfloor {

/// A walker's legs (a customer's, a staff member's): it asks the path search
/// for a path to its target, steers along it through the avoidance controller
/// on the same object, keeps the walker on the ground, and on arrival turns it
/// toward the look point and reports the arrival through `onArrived`. What an
/// arrival means is the walker's business, not the agent's. A walker that
/// others block counts as arrived after a few seconds, unless it has switched
/// `widenWhenStuck` off; one within its radius of the end of its path counts
/// as arrived at the next once-a-second check, moving or not, whatever the
/// switch.
class NavAgent : public engine::Component {
public:
    /// Base interval of the periodic path refresh, seconds.
    float repathRate = 1;
    /// The walk target; (-100, -100, -100) until the first SetTarget.
    glm::vec3 target{-100, -100, -100};
    /// The point faced on arrival, always at height 0.
    glm::vec3 needlook{0};
    /// Periodic refreshes are allowed.
    bool canSearchAgain = true;
    /// Top walking speed, units per second.
    float maxSpeed = 10;
    /// Index of the path point being walked to.
    int wp = 0;
    /// Radius within which a path point counts as reached, and the look-ahead along the path.
    float moveNextDist = 1;
    /// Remaining distance below which the speed falls in proportion.
    float slowdownDistance = 1;
    /// Layers the ground ray hits.
    physics::LayerMask groundMask = physics::kAllLayers;
    /// Steering along a path.
    bool move = false;
    /// Seconds since the last stuck check.
    float keeptime = 0;
    /// Base arrival threshold, a speed.
    float stopspeed = 0.2f;
    /// Current arrival threshold; grows while the walker is stuck.
    float curstopSpeed = 0.2f;
    /// Whether little progress widens the arrival threshold: a walker that
    /// must reach the very spot (a leaving customer at the exit) turns it off.
    bool widenWhenStuck = true;
    /// Called once per arrival, after the path is dropped and the look turn
    /// has started; the walker may give a new target or remove itself here.
    std::function<void()> onArrived;
    /// Where the last stuck check found the customer moving.
    glm::vec3 lastcheckpos{0};

    void Awake() override;
    void Update() override;

    /// Walks to `target`, then faces `needlook`; replaces any earlier target.
    void SetTarget(const glm::vec3& target, const glm::vec3& needlook);

    /// The current path, empty when there is none.
    std::span<const glm::vec3> pathPoints() const {
        return {pathCount_ <= kShortPath ? shortPath_.data() : longPath_.data(), pathCount_};
    }
    bool hasPath() const { return pathCount_ > 0; }

private:
    static constexpr std::size_t kShortPath = 16;

    void SearchPath();
    void OnPathComplete(const nav::PathAnswer& answer);
    void TakePath(const std::vector<glm::vec3>& points);
    /// Skips the path points passed while the search ran.
    void SkipPassedPoints(const glm::vec3& start);
    /// True once a second: time for the arrival and stuck checks.
    bool CheckDue(float dt);
    /// True when the walker moved 0.3 or less since the last check that found it moving.
    bool MovedLittle(const glm::vec3& pos);
    void Arrive();
    void TurnToward(engine::Transform& self, const nav::AvoidanceAgent& controller,
                    const glm::vec3& delta, float dt);
    void StickToGround(const nav::AvoidanceAgent& plane, glm::vec3& pos);

    engine::Ref<nav::AvoidanceAgent> controller_;
    bool targetSet_ = false;
    float nextRepathTime_ = 0;
    // Where the last ground ray was cast from; none cast yet.
    std::optional<glm::vec3> groundRayAt_;
    // A crowd's walkers read their paths every frame: one of a shop's usual
    // length is kept in the agent itself, which the frame pass fetches ahead
    // whole, and a longer one in `longPath_`.
    std::size_t pathCount_ = 0;
    std::array<glm::vec3, kShortPath> shortPath_{};
    std::vector<glm::vec3> longPath_;
};

}  // namespace shopfloor
