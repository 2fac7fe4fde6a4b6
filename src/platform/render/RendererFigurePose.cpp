/*
 * Turns an animator's flags and speed into the small matrices that make a figure walk, carry and
 * breathe. The animator is read once per call of MotionOf, and the pose functions work from the
 * resulting FigureMotion alone, so a figure's parts share one phase. Nothing is kept between
 * calls: a pose follows from the animator, the figure's index and the time.
 */
#include "platform/render/RendererFigurePose.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "engine/Animator.h"
#include "engine/FigureParts.h"

namespace platform {
namespace {

constexpr float kStepsPerSecond = 1.7f;
constexpr float kSwingDegrees = 34;
constexpr float kBreathsPerSecond = 0.45f;
constexpr float kHopHeight = 0.05f;
// Carried boxes are held out in front, arms nearly level.
constexpr float kHoldDegrees = -72;

// A turn about the joint's x axis, raised by `lift`: written out, as every
// limb of every figure takes one each frame.
glm::mat4 Turn(float radians, float lift = 0) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    glm::mat4 turn(1);
    // glm indexes the column first. A positive angle takes a limb hanging along -y towards -z, so
    // the -72 degrees of a carrying arm point it to +z, 18 degrees below level.
    turn[1][1] = c;
    turn[1][2] = s;
    turn[2][1] = -s;
    turn[2][2] = c;
    // The fourth column applies after the turn, so the lift stays along the parent's y however far
    // the limb swings.
    turn[3][1] = lift;
    return turn;
}

glm::mat4 Lift(float height) {
    glm::mat4 lift(1);
    lift[3][1] = height;
    return lift;
}

glm::mat4 ArmPose(const FigureMotion& motion, float side) {
    const float lift = 0.015f * motion.breath;
    // Holding wins over walking: the arms then keep only a slight sway of 0.08 radians.
    if (motion.holding)
        return Turn(glm::radians(kHoldDegrees) + 0.08f * side * motion.stride, lift);
    return Turn(-side * motion.swing * 0.8f * motion.stride, lift);
}

}  // namespace

FigureMotion MotionOf(const engine::Animator& animator, std::size_t figureIndex, float time) {
    FigureMotion motion;
    motion.walking = animator.GetBool("Walk") || animator.GetBool("HoldWalk");
    motion.holding = animator.GetBool("Hold");
    const float pace = std::clamp(animator.speed, 0.3f, 2.5f);
    // Figures whose indices differ by a multiple of 97 share a phase; the remainder keeps it below
    // 59 radians.
    const float phase = static_cast<float>(figureIndex % 97) * 0.61f;
    if (motion.walking) {
        motion.stride = std::sin(glm::two_pi<float>() * kStepsPerSecond * pace * time + phase);
        // The swing runs from 20.4 to 44.2 degrees, a narrower range than the pace's.
        motion.swing = glm::radians(kSwingDegrees) * std::clamp(pace, 0.6f, 1.3f);
    } else {
        motion.breath = std::sin(glm::two_pi<float>() * kBreathsPerSecond * time + phase);
    }
    return motion;
}

glm::mat4 FigureRootPose(const FigureMotion& motion) {
    if (!motion.walking)
        return glm::mat4(1);
    // The absolute value gives two hops per stride cycle, one for each leg's forward swing.
    return Lift(kHopHeight * std::abs(motion.stride));
}

FigurePart FigurePartNamed(std::string_view name) {
    namespace figure = engine::figure;
    const std::pair<const char*, FigurePart> parts[] = {
        {figure::kBody, FigurePart::body},       {figure::kHead, FigurePart::head},
        {figure::kLeftArm, FigurePart::leftArm}, {figure::kRightArm, FigurePart::rightArm},
        {figure::kLeftLeg, FigurePart::leftLeg}, {figure::kRightLeg, FigurePart::rightLeg},
    };
    for (const auto& [partName, part] : parts) {
        if (name == partName)
            return part;
    }
    return FigurePart::none;
}

glm::mat4 FigurePartPose(const FigureMotion& motion, FigurePart part) {
    switch (part) {
        case FigurePart::leftLeg:
            return Turn(motion.swing * motion.stride);
        case FigurePart::rightLeg:
            return Turn(-motion.swing * motion.stride);
        case FigurePart::leftArm:
            return ArmPose(motion, 1);
        case FigurePart::rightArm:
            return ArmPose(motion, -1);
        case FigurePart::body:
            // Breathing scales the height between 0.975 and 1.025; walking leaves breath at 0,
            // hence no scaling.
            return glm::mat4(glm::vec4(1 + 0.012f * motion.breath, 0, 0, 0),
                             glm::vec4(0, 1 + 0.025f * motion.breath, 0, 0),
                             glm::vec4(0, 0, 1 + 0.012f * motion.breath, 0), glm::vec4(0, 0, 0, 1));
        case FigurePart::head:
            return Lift(0.02f * motion.breath);
        case FigurePart::none:
            break;
    }
    return glm::mat4(1);
}

}  // namespace platform
