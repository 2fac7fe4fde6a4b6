#pragma once

namespace engine::figure {

// A figure is an object with an `Animator`; the renderer poses the children
// of a figure that carry these names from the animator's parameters, each
// about its own origin (the joint): legs at the hips, arms at the shoulders.
// The names are read when the object tree changes, not every frame.
inline constexpr const char* kBody = "Body";
inline constexpr const char* kHead = "Head";
inline constexpr const char* kLeftArm = "LeftArm";
inline constexpr const char* kRightArm = "RightArm";
inline constexpr const char* kLeftLeg = "LeftLeg";
inline constexpr const char* kRightLeg = "RightLeg";

}  // namespace engine::figure
