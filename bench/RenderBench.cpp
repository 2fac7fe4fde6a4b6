// One drawn frame of the shop offscreen at 1280x720 on whatever OpenGL is
// there (llvmpipe on a machine with no GPU), with 0, 200 and 1,000 customers
// standing and walking across the floor: the time until the frame's pixels
// are done, the time the renderer's own processor work takes (gathering and
// placing the shapes' corners), the time until it has handed the frame to
// OpenGL (which on llvmpipe includes the driver's vertex work, the shadow
// map and the wait for the shaded frame that the last pass reads), its
// draw calls, the corners it placed and the triangles it handed over in all
// passes, and the processor time all threads spent per frame. A second
// case draws the frame's last, full-screen pass alone, again and again over
// the 200-customer frame: its cost grows with the screen's pixels, not the
// scene. Set SHOPFLOOR_BENCH_SHOTS to a folder to look at each count's last
// frame; LP_NUM_THREADS sets llvmpipe's drawing threads.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "platform/desktop/Window.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "shop/autoplay/StandingCrowd.h"
#include "shop/scene/ShopScene.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Processor time of every thread of the process so far: llvmpipe's drawing
// threads included, so it tells the frame's whole work apart from how many
// cores a shared machine happens to leave free.
double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The shop with `customers` in it, drawn a few times offscreen at the
// benchmark's size: the first frames grow the renderer's buffers, and are
// not the steady cost.
class ShopFrame {
public:
    explicit ShopFrame(int customers) : scene_(1) {
        engine::Prefs::Use(&prefs_);
        scene_.screenSize = {kWidth, kHeight};
        shopfloor::shop::BuildShopScene(scene_);
        shopfloor::shop::AddStandingCrowd(scene_, customers);
        scene_.Tick(1.0f / 120);
        for (int frame = 0; frame < 3; ++frame)
            renderer_.Render(scene_, size_);
        glFinish();
    }
    ~ShopFrame() { engine::Prefs::Use(nullptr); }
    ShopFrame(const ShopFrame&) = delete;
    ShopFrame& operator=(const ShopFrame&) = delete;

    void Render() { renderer_.Render(scene_, size_); }
    platform::Renderer& renderer() { return renderer_; }
    glm::ivec2 size() const { return size_; }

private:
    engine::PrefsStore prefs_;
    engine::Scene scene_;
    platform::Renderer renderer_;
    glm::ivec2 size_{kWidth, kHeight};
};

std::unique_ptr<platform::Window> OpenWindow(benchmark::State& state) {
    platform::WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.offscreen = true;
    auto window = platform::Window::Open(settings);
    if (!window)
        state.SkipWithError("no offscreen OpenGL context");
    return window;
}

void BM_RenderShop(benchmark::State& state) {
    const auto window = OpenWindow(state);
    if (!window)
        return;
    ShopFrame shop(static_cast<int>(state.range(0)));
    platform::Renderer& renderer = shop.renderer();
    double submitSeconds = 0;
    double gatherSeconds = 0;
    const double processStart = ProcessSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        shop.Render();
        submitSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gatherSeconds += renderer.gatherSeconds();
        // Wait for the pixels: the frame's cost, not just its submission.
        glFinish();
    }
    if (const char* folder = std::getenv("SHOPFLOOR_BENCH_SHOTS")) {
        std::string path(folder);
        path.append("/render-").append(std::to_string(state.range(0))).append(".png");
        platform::SaveScreenshot(path, shop.size());
    }
    const double processSeconds = ProcessSeconds() - processStart;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["all_threads_ms"] = processSeconds * 1000 / frames;
    state.counters["submit_ms"] = submitSeconds * 1000 / frames;
    state.counters["gather_ms"] = gatherSeconds * 1000 / frames;
    state.counters["draw_calls"] = static_cast<double>(renderer.drawCallCount());
    state.counters["shapes"] = static_cast<double>(renderer.instanceCount());
    state.counters["vertices"] = static_cast<double>(renderer.vertexCount());
    state.counters["triangles"] = static_cast<double>(renderer.triangleCount());
}
BENCHMARK(BM_RenderShop)->Arg(0)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame's last, full-screen pass alone, drawn again and again over the
// 200-customer frame: what every pixel of the screen costs, whatever the scene.
void BM_ComposePass(benchmark::State& state) {
    const auto window = OpenWindow(state);
    if (!window)
        return;
    ShopFrame shop(200);
    const double processStart = ProcessSeconds();
    for (auto _ : state) {
        shop.renderer().Recompose();
        glFinish();
    }
    const double processSeconds = ProcessSeconds() - processStart;
    state.counters["all_threads_ms"] =
        processSeconds * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ComposePass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
