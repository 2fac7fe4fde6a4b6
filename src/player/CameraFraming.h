#pragma once
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace shopfloor {

/// The point the camera frames, for a `CameraFollow` to trail: the figure,
/// drawn part of the way towards its next goal so that both are in view,
/// and held back from the shop's edges so that `view` does not show ground
/// outside `boundsMin`..`boundsMax` (x, z) at the bottom corners, along the
/// middle row or at the top of the picture. Where the picture is wider than
/// the bounds it is centred on them; where it is narrower, the figure stays
/// in the inner part of the picture all the same.
///
/// A picture narrower than `minimumWidth` across its middle (a phone held
/// upright) pulls the camera back along its offset until it is that wide,
/// so the figure's surroundings stay in view.
class CameraFraming : public engine::Component {
public:
    engine::Ref<engine::Transform> figure;
    /// Where the player should go next, on the floor; none frames the figure alone.
    std::optional<glm::vec3> goal;
    /// The camera whose picture is kept inside the bounds; its object is the
    /// follower that trails this one.
    engine::Ref<engine::Camera> view;
    glm::vec2 boundsMin{-1e6f};
    glm::vec2 boundsMax{1e6f};
    /// Share of the way to the goal the focus leans [0, 1], and the most it leans, in units.
    float goalLean = 0.4f;
    float maxLean = 5;
    /// How quickly the lean turns to a new goal, per second.
    float leanRate = 2.5f;
    /// The least ground, in units, the picture shows across its middle.
    float minimumWidth = 0;

    void LateUpdate() override;
    /// Moves to the point that frames the figure now, for a camera that
    /// starts over it.
    void Frame();

private:
    struct Footprint {
        glm::vec2 low;
        glm::vec2 high;
    };

    glm::vec2 TargetLean() const;
    /// The ground the view shows, relative to this object when the follower trails it.
    Footprint SeenGround() const;
    glm::vec2 KeepInside(glm::vec2 point) const;
    void PullBack();

    glm::vec2 lean_{0};
    /// The camera offset's depth as the scene set it (or restored it), before any pulling back.
    std::optional<float> depth_;
};

}  // namespace shopfloor
