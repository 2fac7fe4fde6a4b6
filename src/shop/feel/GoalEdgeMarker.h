#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace shopfloor {
class LearnManager;
}

namespace shopfloor::shop {
class TutorialProgress;

/// A place the interface keeps for itself: a box of `size` centred at
/// `offset` from the screen's point `anchor` (0 to 1 on each axis), in the
/// interface's reference units.
struct InterfaceCorner {
    glm::vec2 anchor{0};
    glm::vec2 offset{0};
    glm::vec2 size{0};
};

/// Where the figure and the guide's goal are too far apart for one picture,
/// a badge at the picture's edge points the way to the guide's arrow: it
/// shows while the arrow, anywhere in its bob, is not wholly in the picture
/// and leaves once it is back inside by a few units more, so that it does
/// not flicker on the edge. It keeps out of the places the interface keeps
/// for itself.
class GoalEdgeMarker : public engine::Component {
public:
    engine::Ref<LearnManager> guide;
    /// Where the arrow floats over the goal, bob aside.
    engine::Ref<TutorialProgress> progress;
    engine::Ref<engine::Camera> view;
    /// The badge, a disc in the arrow's colour, and the dots on it that
    /// draw a chevron pointing outwards, tip first.
    engine::Ref<engine::GameObject> badge;
    std::vector<engine::Ref<engine::GameObject>> chevron;
    /// The interface's places in a wide and in a tall picture.
    std::vector<InterfaceCorner> wideKeepOut;
    std::vector<InterfaceCorner> tallKeepOut;
    /// From the picture's edge to the badge's middle, and the badge's size,
    /// in reference units.
    float edgeInset = 44;
    float badgeSize = 56;
    /// How far inside the picture the arrow must be back, in reference
    /// units, before the badge leaves.
    float hysteresis = 8;

    void LateUpdate() override;
    bool shown() const { return shown_; }

private:
    struct Box {
        glm::vec2 min;
        glm::vec2 max;
    };

    const engine::GameObject* Arrow() const;
    /// Where the arrow's shapes reach on the screen, moved by `shift` in the world.
    Box ScreenBox(const engine::GameObject& arrow, glm::vec3 shift) const;
    /// Where the arrow reaches on the screen over the whole of its bob.
    Box BobBox(const engine::GameObject& arrow) const;
    /// The badge's middle on the picture's edge, on the way from the picture's middle to `target`.
    glm::vec2 EdgePoint(glm::vec2 target, float scale) const;
    /// `point` moved along the edge it stands on, out of the interface's places.
    glm::vec2 OutOfTheInterface(glm::vec2 point, bool alongX, float scale) const;
    void Show(glm::vec2 at, glm::vec2 towards, float scale, const engine::GameObject& arrow);

    bool shown_ = false;
};

}  // namespace shopfloor::shop
