/*
 * Computes walking and breathing poses from the clock alone, with no state kept between frames.
 * MotionOf reduces an animator to a few angles and flags, which FigureRootPose turns into a matrix
 * for the whole figure and FigurePartPose into one for each named part.
 */
#include "platform/RendererFigurePose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Animator.h"
#include "engine/FigureParts.h"

namespace platform {
namespace {

// Full swings there and back at normal pace; the hop peaks twice in each.
constexpr float kStepsPerSecond = 1.7f;
constexpr float kSwingDegrees = 34;
constexpr float kBreathsPerSecond = 0.45f;
constexpr float kHopHeight = 0.05f;
// Carried boxes are held out in front, arms nearly level.
constexpr float kHoldDegrees = -72;

glm::mat4 Turn(float radians) {
    return glm::rotate(glm::mat4(1), radians, {1, 0, 0});
}

glm::mat4 Lift(float height) {
    return glm::translate(glm::mat4(1), {0, height, 0});
}

// `side` is 1 for the left arm and -1 for the right. A free arm turns against the leg on its own
// side; a holding arm keeps its raised angle and only sways by up to 0.08 radians.
glm::mat4 ArmPose(const FigureMotion& motion, float side) {
    if (motion.holding)
        return Lift(0.015f * motion.breath) *
               Turn(glm::radians(kHoldDegrees) + 0.08f * side * std::sin(motion.stride));
    return Lift(0.015f * motion.breath) *
           Turn(-side * motion.swing * 0.8f * std::sin(motion.stride));
}

}  // namespace

FigureMotion MotionOf(const engine::Animator& animator, std::size_t figureIndex, float time) {
    FigureMotion motion;
    motion.walking = animator.GetBool("Walk") || animator.GetBool("HoldWalk");
    motion.holding = animator.GetBool("Hold");
    const float pace = std::clamp(animator.speed, 0.3f, 2.5f);
    // Spreads figures out so that a crowd does not move in step: index 10 is 6.1 radians ahead of
    // index 0. Indices 97 apart share a phase.
    const float phase = static_cast<float>(figureIndex % 97) * 0.61f;
    if (motion.walking) {
        motion.stride = glm::two_pi<float>() * kStepsPerSecond * pace * time + phase;
        // Clamped tighter than the pace itself, so the swing stays between 20.4 and 44.2 degrees
        // while the stride rate varies more.
        motion.swing = glm::radians(kSwingDegrees) * std::clamp(pace, 0.6f, 1.3f);
    } else {
        motion.breath = std::sin(glm::two_pi<float>() * kBreathsPerSecond * time + phase);
    }
    return motion;
}

glm::mat4 FigureRootPose(const FigureMotion& motion) {
    if (!motion.walking)
        return glm::mat4(1);
    // The absolute value keeps the figure from sinking below its resting height.
    return Lift(kHopHeight * std::abs(std::sin(motion.stride)));
}

glm::mat4 FigurePartPose(const FigureMotion& motion, std::string_view part) {
    namespace figure = engine::figure;
    if (part == figure::kLeftLeg)
        return Turn(motion.swing * std::sin(motion.stride));
    if (part == figure::kRightLeg)
        return Turn(-motion.swing * std::sin(motion.stride));
    if (part == figure::kLeftArm)
        return ArmPose(motion, 1);
    if (part == figure::kRightArm)
        return ArmPose(motion, -1);
    // Breathing stretches height by up to 2.5 percent but width and depth by only 1.2.
    if (part == figure::kBody)
        return glm::scale(glm::mat4(1), {1 + 0.012f * motion.breath, 1 + 0.025f * motion.breath,
                                         1 + 0.012f * motion.breath});
    if (part == figure::kHead)
        return Lift(0.02f * motion.breath);
    // Other parts keep their resting place.
    return glm::mat4(1);
}

}  // namespace platform
