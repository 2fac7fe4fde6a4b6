#pragma once
#include <vector>

namespace engine {
class Scene;
}

namespace platform {

struct BrowserOptions {
    /// Drawable pixels per CSS pixel at most: a phone's 3x screen is drawn
    /// at this density and stretched, so the fill stays inside a frame.
    float maxPixelRatio = 2.0f;
    /// And at most this many drawable pixels in all, whatever the screen.
    float maxPixels = 1280.0f * 720.0f;
};

/// Starts the scene in the page's canvas and returns at once; from then on
/// every animation frame of the browser reads the input, ticks the scene
/// with the real frame time, draws it and its interface and plays its
/// sound. The canvas fills the page at the device's pixel density (within
/// the options' caps). While the page is hidden nothing ticks and the sound
/// holds, and the time away is no game time. `scene` must outlive the page.
/// False, after one log line, when the page has no WebGL2 or the drawing
/// does not start.
bool StartInBrowser(engine::Scene& scene, const BrowserOptions& options = {});

/// For the benchmarks: runs `frames` frames of 1/60 s at once in the started
/// page, each drawn and waited for until its pixels are done, and gives each
/// one's milliseconds; none before the start.
std::vector<double> MeasureBrowserFrames(int frames);

}  // namespace platform
