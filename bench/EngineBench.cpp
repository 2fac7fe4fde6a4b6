// The cost of one frame of the scene loop, and the heap allocations a frame
// makes on the frame thread once the scene is in its steady state (the goal
// is none).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Routine.h"
#include "engine/Scene.h"
#include "support/HeapCount.h"

namespace {

constexpr float kDt = 1.0f / 120.0f;

class EmptyUpdate : public engine::Component {
public:
    void Update() override {}
};

/// A component that uses what game components use every frame: a handle it
/// resolves, a repeating scheduled call, a routine that waits in a loop and
/// the joystick; one of them also presses a key and moves the stick.
class Busy : public engine::Component {
public:
    engine::Ref<engine::Component> neighbour;
    bool drivesInput = false;
    int ticks = 0;
    int calls = 0;
    float sum = 0;

    void Start() override {
        // Three pointers: more than std::function keeps without the heap.
        InvokeRepeating("Restock", 0.01f, 0.05f, [this, self = this, total = &sum] {
            ++self->calls;
            *total += 1;
            benchmark::DoNotOptimize(this);
        });
        StartRoutine(Loop());
        scene().input.BindJoystick(
            *this, [this](glm::vec2 deflection) { sum += deflection.x; }, [this] { sum = 0; });
    }
    void Update() override {
        if (engine::Component* seen = neighbour.get())
            benchmark::DoNotOptimize(seen);
        if (scene().input.GetKeyDown(engine::KeyCode::Space))
            ++calls;
        if (drivesInput) {
            scene().input.QueueKeyDown(engine::KeyCode::Space);
            scene().input.QueueMove({0.5f, 1});
        }
    }

private:
    engine::Routine Loop() {
        while (true) {
            ++ticks;
            co_await engine::Wait(0.03f);
        }
    }
};

/// Runs frames of a scene that is already in its steady state and reports
/// the heap allocations per frame.
void RunFrames(benchmark::State& state, engine::Scene& scene) {
    // Let Start run and every list reach its working size.
    for (int i = 0; i < 240; ++i)
        scene.Tick(kDt);
    const std::size_t before = bench::HeapAllocationsOfThisThread();
    for (auto _ : state)
        scene.Tick(kDt);
    const std::size_t made = bench::HeapAllocationsOfThisThread() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
}

void BM_FrameOfEmptyUpdates(benchmark::State& state) {
    engine::Scene scene;
    for (int i = 0; i < state.range(0); ++i) {
        scene.CreateObject("Empty").AddComponent<EmptyUpdate>();
    }
    RunFrames(state, scene);
    state.counters["components"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameOfEmptyUpdates)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_FrameOfBusyComponents(benchmark::State& state) {
    engine::Scene scene;
    std::vector<Busy*> all;
    for (int i = 0; i < state.range(0); ++i) {
        all.push_back(&scene.CreateObject("Busy").AddComponent<Busy>());
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->neighbour = all[(i + 1) % all.size()];
    all.front()->drivesInput = true;
    RunFrames(state, scene);
    state.counters["components"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameOfBusyComponents)->Arg(1'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
