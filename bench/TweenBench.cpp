// What tweens cost the frame: many position tweens running at once, with
// their objects at the top level or under a parent (icons under a canvas),
// and the heap allocations a frame makes once no tween is being created.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace {

std::atomic<std::size_t> allocations{0};

constexpr float kDt = 1.0f / 120.0f;
// Long enough that no tween ends while it is measured.
constexpr float kForever = 1e6f;

/// A scene with `count` objects, each moving through a world position tween.
struct MovingScene {
    MovingScene(int count, bool parented) {
        engine::Transform* parent = parented ? &scene.CreateObject("canvas").transform() : nullptr;
        if (parent)
            parent->SetLocalPosition({3, 1, 2});
        auto& tweens = scene.System<engine::TweenSystem>();
        for (int i = 0; i < count; ++i) {
            engine::GameObject& icon = scene.CreateObject("icon", parent);
            const float x = static_cast<float>(i);
            tweens.Move(icon, {x, 10, -x}, kForever).SetEase(engine::Ease::InOutSine);
        }
        // The tweens first advance in the frame after they were made.
        scene.Tick(kDt);
    }
    engine::Scene scene{1};
};

/// The tween system's own share of a frame.
void BM_MoveTweens(benchmark::State& state) {
    MovingScene moving(static_cast<int>(state.range(0)), state.range(1) != 0);
    auto& tweens = moving.scene.System<engine::TweenSystem>();
    const std::size_t before = allocations.load();
    for (auto _ : state)
        tweens.AfterRoutines(kDt);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.load() - before) / frames;
    state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_MoveTweens)
    ->ArgNames({"tweens", "parented"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({200, 0})
    ->Unit(benchmark::kMicrosecond);

/// A whole frame of a scene whose only work is its tweens.
void BM_FrameWithMoveTweens(benchmark::State& state) {
    MovingScene moving(static_cast<int>(state.range(0)), false);
    const std::size_t before = allocations.load();
    for (auto _ : state)
        moving.scene.Tick(kDt);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithMoveTweens)->Arg(2000)->Unit(benchmark::kMicrosecond);

/// Short scale pops made and finished every frame, as when many sales land at once.
void BM_TweenChurn(benchmark::State& state) {
    engine::Scene scene{1};
    auto& tweens = scene.System<engine::TweenSystem>();
    std::vector<engine::GameObject*> boxes;
    for (int i = 0; i < state.range(0); ++i)
        boxes.push_back(&scene.CreateObject("box"));
    for (auto _ : state) {
        for (engine::GameObject* box : boxes) {
            auto& pop = tweens.NewSequence();
            pop.Append(tweens.Scale(*box, 1.2f, 0)).Append(tweens.Scale(*box, 1.0f, 0));
        }
        scene.Tick(kDt);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenChurn)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

// Counts every heap allocation of the program, so a benchmark can report its own.
// GCC takes the replaced pair, once inlined into callers, for a malloc/delete mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

BENCHMARK_MAIN();
