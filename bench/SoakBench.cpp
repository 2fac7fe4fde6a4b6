// A long run of the whole shop playing itself, from an empty store: does a
// game second cost as much late in the run as early, does memory stay flat,
// and do the customers in the shop stay within their bound?
//
// From an empty store the early minutes are a small shop: desks bought later
// bring more customers, so a late game second costs more for a reason that
// is no fault. The grown-shop case first plays until every zone is bought and
// the staff are hired, and measures its two hours from there, so that any
// difference between early and late is the run's own cost growing.
//
// Figures: processor time per game second over minutes 2 to 12 and over the
// last 10 minutes, and their ratio (the goal is at most 1.2), also per second
// of one customer in the shop, since more desks bring more customers; resident memory
// at minute 2, at minute 12 and at the end, with the objects in the scene and
// the handles in use at minute 12 and at the end; the most customers in the
// shop at once against the bound the spawn rules give (with six desks and two
// registers spawns come at least 0.25 s apart and nobody stays longer than
// 140 s, so at most 140 / 0.25 + 1).
//
// The two-hour run (scripts/soak) takes a few minutes: it runs only when a
// filter asks for it. The one-minute case proves the soak still works.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/Object.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "floor/CustomerManager.h"
#include "shop/autoplay/AutoplayDriver.h"
#include "shop/scene/ShopScene.h"
#include "shop/watch/ShopCounts.h"
#include "shop/watch/ShopHealth.h"
#include "support/LargeCases.h"
#include "support/Measure.h"

namespace {

using namespace shopfloor;

constexpr float kDt = 1.0f / 120.0f;
constexpr int kFramesPerMinute = 60 * 120;
constexpr int kLiveBound = 140 * 4 + 1;

/// Resident memory of this process, megabytes.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

struct Minute {
    double cpuMs = 0;
    double residentMb = 0;
    int mostCustomers = 0;
    // Customers in the shop, summed over the minute's seconds.
    double customerSeconds = 0;
    // Objects in the scene and handles in use at the minute's end: a list
    // that grows with the run shows here before it shows in the time.
    std::size_t objects = 0;
    std::size_t handles = 0;
};

/// Processor milliseconds over minutes [first, last), per game second and per
/// second of one customer in the shop (the shop grows as it buys desks, and
/// more desks bring more customers).
struct Cost {
    double perGameSecond = 0;
    double perCustomerSecond = 0;
};

Cost CostOver(const std::vector<Minute>& minutes, std::size_t first, std::size_t last) {
    last = std::min(last, minutes.size());
    first = std::min(first, last - 1);
    double total = 0;
    double customerSeconds = 0;
    for (std::size_t i = first; i < last; ++i) {
        total += minutes[i].cpuMs;
        customerSeconds += minutes[i].customerSeconds;
    }
    return {total / static_cast<double>((last - first) * 60),
            total / std::max(customerSeconds, 1.0)};
}

/// Plays `count` unmeasured game minutes, and tells how far the shop grew.
shop::ShopCounts Grow(engine::Scene& scene, int count) {
    for (int frame = 0; frame < count * kFramesPerMinute; ++frame)
        scene.Tick(kDt);
    return shop::ReadShopCounts(scene, shop::ShippedLayout());
}

/// Arguments: the measured minutes, and the minutes played before them.
void RunSoak(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const auto growth = static_cast<int>(state.range(1));
    for (auto _ : state) {
        engine::PrefsStore prefs;
        engine::Prefs::Use(&prefs);
        std::vector<Minute> minutes;
        shop::ShopHealth health;
        shop::ShopCounts grown;
        {
            engine::Scene scene(1);
            shop::BuildShopScene(scene);
            shop::StartAutoplay(scene);
            grown = Grow(scene, growth);
            while (minutes.size() < length) {
                Minute minute;
                const double start = bench::ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
                for (int frame = 0; frame < kFramesPerMinute; ++frame) {
                    scene.Tick(kDt);
                    if (frame % 120 == 0 && CustomerManager::instance) {
                        const int customers =
                            static_cast<int>(CustomerManager::instance->custumerAIs.size());
                        minute.mostCustomers = std::max(minute.mostCustomers, customers);
                        minute.customerSeconds += customers;
                    }
                }
                minute.cpuMs = bench::ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - start;
                minute.residentMb = ResidentMegabytes();
                minute.objects = scene.objectCount();
                minute.handles = engine::handles::LiveCount();
                minutes.push_back(minute);
                if (minutes.size() % 10 == 0) {
                    std::fprintf(
                        stderr,
                        "minute %3zu: %.3f ms per game second, %.1f MB, %d customers, %zu objects, "
                        "%zu handles\n",
                        minutes.size(), minute.cpuMs / 60, minute.residentMb, minute.mostCustomers,
                        minute.objects, minute.handles);
                }
            }
            health = shop::MeasureShopHealth(scene);
        }
        engine::Prefs::Use(nullptr);

        const Cost early = CostOver(minutes, 2, 12);
        const Cost late = CostOver(minutes, length > 10 ? length - 10 : 0, length);
        int most = 0;
        for (const Minute& minute : minutes)
            most = std::max(most, minute.mostCustomers);
        state.counters["early_ms_per_game_s"] = early.perGameSecond;
        state.counters["late_ms_per_game_s"] = late.perGameSecond;
        state.counters["late_over_early"] = late.perGameSecond / early.perGameSecond;
        state.counters["early_ms_per_customer_s"] = early.perCustomerSecond;
        state.counters["late_ms_per_customer_s"] = late.perCustomerSecond;
        state.counters["late_over_early_per_customer"] =
            late.perCustomerSecond / early.perCustomerSecond;
        state.counters["rss_mb_minute_2"] =
            minutes[std::min<std::size_t>(1, length - 1)].residentMb;
        state.counters["rss_mb_minute_12"] =
            minutes[std::min<std::size_t>(11, length - 1)].residentMb;
        state.counters["rss_mb_end"] = minutes.back().residentMb;
        const Minute& twelfth = minutes[std::min<std::size_t>(11, length - 1)];
        state.counters["objects_minute_12"] = static_cast<double>(twelfth.objects);
        state.counters["objects_end"] = static_cast<double>(minutes.back().objects);
        state.counters["handles_minute_12"] = static_cast<double>(twelfth.handles);
        state.counters["handles_end"] = static_cast<double>(minutes.back().handles);
        state.counters["zones_bought_before"] = grown.zonesBought;
        state.counters["zones"] = grown.zones;
        state.counters["staff_hired_before"] = grown.staffHired;
        state.counters["most_customers"] = most;
        state.counters["customers_bound"] = kLiveBound;
        state.counters["customers_served"] = health.customersServed;
        state.counters["customers_in_shop"] = health.customersInShop;
        state.counters["longest_same_state_s"] = health.longestSameStateSeconds;
    }
}

void BM_SoakMinutes(benchmark::State& state) {
    RunSoak(state);
}
BENCHMARK(BM_SoakMinutes)->Args({1, 0})->Iterations(1)->Unit(benchmark::kSecond);

void BM_LargeSoakMinutes(benchmark::State& state) {
    RunSoak(state);
}
BENCHMARK(BM_LargeSoakMinutes)->Args({120, 0})->Iterations(1)->Unit(benchmark::kSecond);

// The shop from the empty store is complete after about 20 game minutes.
void BM_LargeGrownShopSoakMinutes(benchmark::State& state) {
    RunSoak(state);
}
BENCHMARK(BM_LargeGrownShopSoakMinutes)->Args({120, 30})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithLargeCasesOnRequest(argc, argv);
}
