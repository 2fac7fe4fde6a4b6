// The whole shop headless, every desk bought, with a crowd of customers: what
// a frame costs (median and 99th percentile) and how many heap allocations a
// steady frame makes on the frame thread (the goal is none), at 50 to 5,000
// customers.
//
// The spawner's idle cap is raised to the crowd's size and the spawner is
// run many times a frame until the crowd is complete; each new customer is
// set down on a random spot of the floor so that the crowd fills the shop at
// once instead of queueing at the door. Then spawning stops, the crowd
// settles for a few seconds, and the measured frames follow. The stock piles
// are full from the start; nobody stocks the desks, so customers walk to the
// desks' waiting places and jostle there. Large crowds share their avoidance
// among the navigation's worker threads (by default from the cores the
// process may use; the counter avoidance_lanes says how many, shared_from
// from how many agents on): the wall time needs that many free cores, the
// processor times do not.
//
// BM_LargeShopCrowdLanes runs crowds of 100 to 1,000 on 1, 2, 4 and 7 lanes
// shared from the first agent on, for where lanes start to pay. On a busy
// machine, run the crowds beside a hog on every core: bench/beside-a-hog.
// There the frames back to back make the frame thread a hog itself, which the
// scheduler takes off its core for a time slice (4 ms) after every slice it
// ran, however the frame is made; BM_LargeShopCrowdPaced plays 200 and 1,000
// at the game's 120 frames a second, sleeping between frames as the window's
// run does, and also counts how late each frame began (start_late_p99_ms).
//
// The large crowds take a while to set up: they run only when a filter is
// given, e.g. --benchmark_filter=. for all of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "economy/GameManager.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "floor/CustomerManager.h"
#include "floor/CustumerAI.h"
#include "floor/NavAgent.h"
#include "nav/NavMeshSystem.h"
#include "player/WareHouse.h"
#include "shop/scene/ShopScene.h"
#include "support/HeapCount.h"
#include "support/LargeCases.h"
#include "support/Measure.h"

namespace {

using namespace shopfloor;
using Clock = std::chrono::steady_clock;

constexpr int kFrameRate = 120;
constexpr float kDt = 1.0f / kFrameRate;
constexpr int kSpawnsPerFrame = 25;
constexpr int kSettleFrames = 600;
constexpr int kMeasuredFrames = 600;

/// A walkable spot anywhere on the shop floor.
glm::vec3 RandomSpot(nav::NavMeshSystem& nav, std::mt19937& random) {
    std::uniform_real_distribution<float> x(-14, 14);
    std::uniform_real_distribution<float> z(-19, 19);
    for (;;) {
        if (const std::optional<glm::vec3> spot = nav.NearestPoint({x(random), 0, z(random)}))
            return *spot;
    }
}

/// Spawns customers through the spawner until `count` are in the shop, then
/// switches spawning off.
void FillShop(engine::Scene& scene, CustomerManager& spawner, int count) {
    std::mt19937 random(5);
    nav::NavMeshSystem& nav = scene.System<nav::NavMeshSystem>();
    spawner.idleCap = count;
    spawner.canSpawnCus = true;
    while (static_cast<int>(spawner.custumerAIs.size()) < count) {
        for (int i = 0; i < kSpawnsPerFrame && static_cast<int>(spawner.custumerAIs.size()) < count;
             ++i) {
            const std::size_t before = spawner.custumerAIs.size();
            // A timer run out makes every spawner update an attempt.
            spawner.curtt = 0;
            spawner.Update();
            if (spawner.custumerAIs.size() == before)
                continue;
            if (CustumerAI* customer = spawner.custumerAIs.back().get())
                customer->transform().SetPosition(RandomSpot(nav, random));
        }
        scene.Tick(kDt);
    }
    spawner.canSpawnCus = false;
}

/// The shop's avoidance on `lanes` threads, shared out however small the crowd.
void ShareAmong(engine::Scene& scene, int lanes) {
    nav::NavMeshSystem& nav = scene.System<nav::NavMeshSystem>();
    nav::NavBuildSettings settings = nav.settings();
    settings.avoidanceThreads = lanes;
    settings.avoidanceSharedFrom = 1;
    nav.Build(settings);
}

/// A crowd of state.range(0) on the shop's own lanes, or on `lanes` of them;
/// `paced`: at the game's frame rate, else back to back.
void RunCrowd(benchmark::State& state, int lanes = 0, bool paced = false) {
    const int count = static_cast<int>(state.range(0));
    engine::PrefsStore prefs;
    engine::Prefs::Use(&prefs);
    {
        // Every desk was bought in an earlier game.
        prefs.SetString("currBuildValue_iphone_desk", "100");
        prefs.SetString("currBuildValue_ipad_desk", "400");
        prefs.SetString("currBuildValue_mac_desk", "900");
        engine::Scene scene(1);
        shop::BuildShopScene(scene);
        if (lanes > 0)
            ShareAmong(scene, lanes);
        scene.Tick(kDt);
        // Full stock piles, so that no box is made while frames are measured.
        for (engine::GameObject* object : scene.FindObjectsWithTag("WareHouse")) {
            auto* pile = object->GetComponent<WareHouse>();
            pile->StartRoutine(
                pile->PutItemOnGround(pile->maxItemCarry - pile->curItemCount, true, 0));
        }
        CustomerManager& spawner = *CustomerManager::instance;
        FillShop(scene, spawner, count);
        for (int frame = 0; frame < kSettleFrames; ++frame)
            scene.Tick(kDt);

        // Wall time, and processor time of the frame thread and of all threads:
        // on a busy machine the wall time waits for workers that get no core.
        std::vector<double> frames;
        std::vector<double> frameThread;
        std::vector<double> allThreads;
        std::vector<double> lateStarts;
        frames.reserve(kMeasuredFrames);
        frameThread.reserve(kMeasuredFrames);
        allThreads.reserve(kMeasuredFrames);
        lateStarts.reserve(kMeasuredFrames);
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / kFrameRate));
        auto due = Clock::now();
        const std::size_t before = bench::HeapAllocationsOfThisThread();
        for (auto _ : state) {
            if (paced) {
                due += period;
                std::this_thread::sleep_until(due);
            }
            const auto start = Clock::now();
            if (paced)
                lateStarts.push_back(
                    std::chrono::duration<double, std::milli>(start - due).count());
            const double threadStart = bench::ProcessorMilliseconds(CLOCK_THREAD_CPUTIME_ID);
            const double processStart = bench::ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
            scene.Tick(kDt);
            frames.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            frameThread.push_back(bench::ProcessorMilliseconds(CLOCK_THREAD_CPUTIME_ID) -
                                  threadStart);
            allThreads.push_back(bench::ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID) -
                                 processStart);
        }
        const std::size_t made = bench::HeapAllocationsOfThisThread() - before;

        int walking = 0;
        for (const auto& customer : spawner.custumerAIs) {
            if (customer && customer->agent && customer->agent->move)
                ++walking;
        }
        const double median = bench::Percentile(frames, 0.5);
        state.counters["customers"] = static_cast<double>(spawner.custumerAIs.size());
        const nav::NavBuildSettings& avoidance = scene.System<nav::NavMeshSystem>().settings();
        state.counters["avoidance_lanes"] = avoidance.avoidanceThreads;
        state.counters["shared_from"] = avoidance.avoidanceSharedFrom;
        state.counters["walking"] = walking;
        state.counters["median_ms"] = median;
        state.counters["p99_ms"] = bench::Percentile(frames, 0.99);
        if (paced)
            state.counters["start_late_p99_ms"] = bench::Percentile(lateStarts, 0.99);
        state.counters["frame_thread_cpu_ms"] = bench::Percentile(frameThread, 0.5);
        state.counters["all_threads_cpu_ms"] = bench::Percentile(allThreads, 0.5);
        state.counters["us_per_customer"] = median * 1000 / count;
        state.counters["allocs_per_frame"] =
            static_cast<double>(made) / static_cast<double>(frames.size());
    }
    engine::Prefs::Use(nullptr);
}

void BM_ShopCrowdFrame(benchmark::State& state) {
    RunCrowd(state);
}
BENCHMARK(BM_ShopCrowdFrame)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

void BM_LargeShopCrowdFrame(benchmark::State& state) {
    RunCrowd(state);
}
BENCHMARK(BM_LargeShopCrowdFrame)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

void BM_LargeShopCrowdLanes(benchmark::State& state) {
    RunCrowd(state, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_LargeShopCrowdLanes)
    ->ArgsProduct({{100, 200, 400, 700, 1000}, {1, 2, 4, 7}})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

void BM_LargeShopCrowdPaced(benchmark::State& state) {
    RunCrowd(state, 0, true);
}
BENCHMARK(BM_LargeShopCrowdPaced)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithLargeCasesOnRequest(argc, argv);
}
