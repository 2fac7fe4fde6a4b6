#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/mat4x4.hpp>

namespace engine {
class Animator;
}

namespace platform {

/// What a figure's body does this frame, read from its animator: a walk
/// cycle whose stride and swing follow the animator's speed, arms held
/// forward while it carries, and a breathing bob when it stands.
struct FigureMotion {
    bool walking = false;
    bool holding = false;
    /// Where the walk cycle stands, -1..1 (the sine of its angle), found
    /// once for all the figure's parts.
    float stride = 0;
    /// How far legs and arms swing, radians.
    float swing = 0;
    /// -1..1 over one breath.
    float breath = 0;
};

/// The motion of the figure with `animator`; `figureIndex` sets its own
/// phase so a crowd neither walks nor breathes in step.
FigureMotion MotionOf(const engine::Animator& animator, std::size_t figureIndex, float time);

/// The whole figure's lift: a hop at each step.
glm::mat4 FigureRootPose(const FigureMotion& motion);

/// The parts of a figure that move on their own, told apart by their names.
enum class FigurePart : std::uint8_t { none, body, head, leftArm, rightArm, leftLeg, rightLeg };

/// The part a figure's child named `name` is; none for names a figure does not move.
FigurePart FigurePartNamed(std::string_view name);

/// The turn of `part` about its joint; identity for none.
glm::mat4 FigurePartPose(const FigureMotion& motion, FigurePart part);

}  // namespace platform
