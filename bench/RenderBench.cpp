// One drawn frame of the shop's size offscreen at 1280x720 on whatever OpenGL
// is there (llvmpipe on a machine with no GPU): the 3D shapes in instanced
// draws, then the interface over them.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <spdlog/fmt/fmt.h>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/HudRenderer.h"
#include "platform/Renderer.h"
#include "platform/Window.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

/// A floor with `shapes` shapes in rows (mostly boxes, some spheres and
/// capsules, as devices, piles and customers are) and a HUD of texts and rings.
void BuildShop(engine::Scene& scene, int shapes) {
    scene.screenSize = {kWidth, kHeight};
    engine::GameObject& camera = scene.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().SetPosition({0, 18, -22});
    camera.transform().SetEulerAngles({40, 0, 0});
    camera.AddComponent<engine::Camera>();

    engine::GameObject& floor = scene.CreateObject("Floor");
    auto& floorMesh = floor.AddComponent<engine::MeshRenderer>();
    floorMesh.size = {40, 0.1f, 40};
    for (int i = 0; i < shapes; ++i) {
        engine::GameObject& item = scene.CreateObject("Item", &floor.transform());
        item.transform().SetLocalPosition({-15 + static_cast<float>(i % 50) * 0.6f, 0.3f,
                                           -10 + static_cast<float>(i / 50) * 0.6f});
        auto& mesh = item.AddComponent<engine::MeshRenderer>();
        mesh.shape = i % 10 == 0   ? engine::MeshShape::Sphere
                     : i % 10 == 1 ? engine::MeshShape::Capsule
                                   : engine::MeshShape::Box;
        mesh.size = {0.4f, 0.5f, 0.4f};
        mesh.color = {0.2f + 0.1f * static_cast<float>(i % 8), 0.6f, 0.9f, 1};
    }

    engine::GameObject& root = scene.CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    for (int i = 0; i < 40; ++i) {
        engine::GameObject& label = scene.CreateObject("Label", &root.transform());
        label.transform().SetPosition(
            {60 + static_cast<float>(i % 10) * 120, 100 + static_cast<float>(i / 10) * 150, 0});
        auto& text = label.AddComponent<engine::Text>();
        text.text = fmt::format("${}K", i * 37);
        text.fontSize = 28;
        auto& ring = label.AddComponent<engine::Image>();
        ring.sprite = "ring";
        ring.fillAmount = static_cast<float>(i % 10) / 10;
    }
}

void BM_DrawFrame(benchmark::State& state) {
    platform::WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.offscreen = true;
    const auto window = platform::Window::Open(settings);
    if (!window) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    engine::Scene scene;
    BuildShop(scene, static_cast<int>(state.range(0)));
    platform::Renderer renderer;
    platform::HudRenderer hud(window->sdlWindow(), window->glContext());
    const glm::ivec2 size = window->drawableSize();
    for (auto _ : state) {
        renderer.Render(scene, size);
        hud.Render(scene, size, nullptr);
        // Wait for the pixels: the frame's cost, not just its submission.
        glFinish();
    }
    state.counters["shapes drawn"] = static_cast<double>(renderer.instanceCount());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawFrame)
    ->Arg(0)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
