#pragma once

namespace engine {

/// Game time is summed in float frame steps: a due time this close counts as
/// reached, so a wait of 0.2 s does not miss its frame by a hair.
inline constexpr double kTimeSlack = 1e-6;

/// The clock of a scene, read by components during a frame.
struct Time {
    /// Seconds of game time this frame (inside a fixed step: the step's length).
    float deltaTime = 0;
    /// The frame's real length, before time scale.
    float unscaledDeltaTime = 0;
    /// Game time since the scene started, at the start of this frame.
    float time = 0;
    float unscaledTime = 0;
    /// Length of one physics step.
    float fixedDeltaTime = 0.02f;
    /// Game time runs at this rate; 0 pauses it.
    float timeScale = 1;
    /// A frame never advances game time by more than this.
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    /// The frame rate a windowed run paces itself to; -1 runs unpaced.
    int targetFrameRate = -1;
    /// Game time kept in double precision, for timers that must not drift.
    double timeExact = 0;
};

}  // namespace engine
