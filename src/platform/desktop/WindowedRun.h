#pragma once
#include <optional>
#include <string>

namespace engine {
class Scene;
}

namespace platform {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Shopfloor";
    /// No display needed: SDL's offscreen driver, the window never shown.
    bool offscreen = false;
    /// Stop after this much real (unscaled) scene time; none runs until the window closes.
    std::optional<double> seconds;
    /// Stop after this many frames.
    std::optional<int> frames;
    /// When set, the last frame is also written there as a PNG.
    std::string screenshotPath;
};

/// Runs `scene` in a window until it is closed or a limit is reached: each
/// frame reads input into the scene, ticks it with the real frame time, draws
/// it and its interface, and waits for the next frame at the scene's target
/// frame rate (60 when unset). Returns the exit code: 0, or 1 after one log
/// line when no window or OpenGL context can be had or the screenshot fails.
int RunWindowed(engine::Scene& scene, const WindowOptions& options);

/// Draws the scene as it stands (no tick) offscreen at its screen size and
/// writes the frame to a PNG at `path`; for screenshots after a headless run.
/// False, after one log line, when that cannot be done.
bool RenderScreenshot(const engine::Scene& scene, const std::string& path);

}  // namespace platform
