// The stock-and-sales loop headless: collecting a huge money pile, and one
// frame of the whole shop with the figure carrying a tall stack.
#include <benchmark/benchmark.h>

#include <chrono>

#include "economy/GameManager.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "floor/Desk.h"
#include "player/PickManager.h"
#include "player/PlayerController.h"
#include "player/WareHouse.h"
#include "shop/scene/ShopScene.h"
#include "shop/looks/ShopTemplates.h"

namespace {

using namespace shopfloor;
constexpr float kDt = 1.0f / 120.0f;

void WalkTo(engine::Scene& scene, glm::vec3 target) {
    for (int frame = 0; frame < 2000; ++frame) {
        glm::vec3 to = target - PlayerController::instance->transform().position();
        to.y = 0;
        if (glm::length(to) < 0.25f)
            break;
        const glm::vec3 way = glm::normalize(to);
        scene.input.QueueMove({way.x, way.z});
        scene.Tick(kDt);
    }
    scene.input.QueueStopMove();
    scene.Tick(kDt);
}

// Collecting a pile of 10,000 bundles: how many frames the collection takes,
// and what one of those frames costs.
void BM_CollectTenThousandBundles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::PrefsStore prefs;
        engine::Prefs::Use(&prefs);
        prefs.SetInt("cashh", 10000);
        engine::Scene scene(1);
        shop::BuildShopScene(scene);
        while (GameManager::instance->pile().size() < 10000)
            scene.Tick(kDt);
        GameManager::instance->GetAllCashToWallet();
        state.ResumeTiming();

        int frames = 0;
        const auto start = std::chrono::steady_clock::now();
        while (!GameManager::instance->pile().empty()) {
            scene.Tick(kDt);
            ++frames;
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.counters["frames"] = frames;
        state.counters["us_per_frame"] = spent.count() * 1e6 / frames;
        state.PauseTiming();
        engine::Prefs::Use(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CollectTenThousandBundles)->Unit(benchmark::kMillisecond)->Iterations(1);

// One frame of the whole loop: 3 stock piles, 6 desks, the figure standing
// with 50 devices in its hands.
void BM_ShopLoopFrame(benchmark::State& state) {
    engine::PrefsStore prefs;
    engine::Prefs::Use(&prefs);
    {
        engine::Scene scene(1);
        shop::BuildShopScene(scene);
        for (DeviceKind kind : {DeviceKind::iphone, DeviceKind::ipad, DeviceKind::mac}) {
            engine::GameObject* desk = scene.Instantiate(shop::DeskTemplate(kind));
            desk->transform().SetPosition({(static_cast<float>(kind) - 1) * 9, 0, -2});
            desk->GetComponent<Desk>()->Init(KindName(kind) + "_desk_2");
        }
        for (engine::GameObject* object : scene.FindObjectsWithTag("WareHouse")) {
            object->GetComponent<WareHouse>()->maxItemCarry = 60;
        }
        auto* carrying = PlayerController::instance->GetComponent<PickManager>();
        // Round the desks to the ipad pile, fill the hands, and come back to stand free.
        for (glm::vec3 point :
             {glm::vec3(4.5f, 0, -5), glm::vec3(4.5f, 0, 8), glm::vec3(0, 0, 12)}) {
            WalkTo(scene, point);
        }
        for (int i = 0; i < 12000 && carrying->currentCount < 50; ++i)
            scene.Tick(kDt);
        for (glm::vec3 point :
             {glm::vec3(4.5f, 0, 8), glm::vec3(4.5f, 0, -5), glm::vec3(3, 0, -12)}) {
            WalkTo(scene, point);
        }
        for (int i = 0; i < 240; ++i)
            scene.Tick(kDt);

        for (auto _ : state)
            scene.Tick(kDt);
        state.counters["carried"] = carrying->currentCount;
        state.counters["objects"] = static_cast<double>(scene.objectCount());
    }
    engine::Prefs::Use(nullptr);
}
BENCHMARK(BM_ShopLoopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
