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
///
/// The interface may keep bands across the top and the bottom of the picture
/// for itself; the shop and the figure are then framed in the picture
/// between them. And a tall picture looks down more steeply than a wide one,
/// so that it shows the shop's depth as well as its width: the pitch is
/// turned on `lens`, the camera's own object under the follower, which
/// itself keeps its rotation.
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
    /// How high the figure reaches with what it carries; the picture keeps
    /// it whole.
    float figureTop = 0;
    /// How high over the goal its marker reaches; the picture keeps it in
    /// view (as far as the figure lets it).
    float goalMarkTop = 0;
    /// Share of the way to the goal the focus leans [0, 1], and the most it leans, in units.
    float goalLean = 0.4f;
    float maxLean = 5;
    /// How quickly the lean turns to a new goal, per second.
    float leanRate = 2.5f;
    /// The least ground, in units, the picture shows across its middle, and
    /// from its bottom to its top (between the interface's bands).
    float minimumWidth = 0;
    float minimumDepth = 0;
    /// The camera's own object, pitched down by `widePitch` degrees in a
    /// picture at least as wide as high and by `tallPitch` in one as tall
    /// as a phone held upright (9:16); in between, in between, and a taller
    /// one more steeply still.
    engine::Ref<engine::Transform> lens;
    float widePitch = 40;
    float tallPitch = 40;
    /// The interface's bands (top, bottom) over a wide and over a tall
    /// picture, in the interface's reference units, which scale with the
    /// screen as the interface does.
    glm::vec2 wideBands{0};
    glm::vec2 tallBands{0};

    void LateUpdate() override;
    /// Moves to the point that frames the figure now, for a camera that
    /// starts over it.
    void Frame();

private:
    struct Footprint {
        glm::vec2 low;
        glm::vec2 high;
    };

    /// The lens's pitch for the present screen.
    float Pitch() const;
    /// The shares of the picture's height that the interface covers at its top and bottom.
    glm::vec2 CoveredShares() const;
    glm::vec2 TargetLean() const;
    /// The ground the view shows, relative to this object when the follower trails it.
    /// At `height` above the floor rather than on it.
    Footprint SeenGround(float height = 0) const;
    glm::vec2 KeepInside(glm::vec2 point) const;
    void PullBack();

    glm::vec2 lean_{0};
    /// The camera offset's depth as the scene set it (or restored it), before any pulling back.
    std::optional<float> depth_;
};

}  // namespace shopfloor
