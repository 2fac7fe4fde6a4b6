// Navigation costs on a shop-sized floor (40 x 30 units, a dozen desks): one
// path search through the service, and a frame of walking customers on the
// game's own legs (NavAgent over the avoidance) next to the same crowd in
// Detour's dtCrowd, on the same navmesh with the same starts and targets: 500
// and 1,000 customers on the shop floor, 5,000 on a floor of 3 x 3 such
// shops. Each crowd's cost is given per frame and per finished errand, with
// what the crowd did: errands finished (and, for ours, ended short of the
// target by the stuck rule), mean speed, pairs of customers walking into each
// other and pairs sunk into each other by half.
//
// Large crowds share our avoidance among the navigation's worker threads
// (avoidance_lanes says how many); dtCrowd runs on one. "ratio" and
// "errand_ratio" compare wall time, "cpu_ratio" and "errand_cpu_ratio" the
// processor time of all our threads. The cost per errand is the median frame
// times the frames over the errands finished in them: on a shared machine a
// few frames held up by others would otherwise swing it from run to run. The
// 1,000 and 5,000 cases run only when a filter is given (--benchmark_filter=.
// runs all).
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "floor/NavAgent.h"
#include "nav/AvoidanceAgent.h"
#include "nav/NavMeshSystem.h"
#include "nav/NavObstacle.h"
#include "nav/NavSurface.h"
#include "nav/TileCacheMesh.h"
#include "support/LargeCases.h"
#include "support/Measure.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr int kTargetsPerAgent = 64;
constexpr float kSpeed = 3.5f;
constexpr float kRadius = 0.4f;
// Both crowds finish an errand within a customer's radius of its target.
constexpr float kArrived = kRadius;

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

constexpr float kBlockX = 40;
constexpr float kBlockZ = 30;

/// `blocks` x `blocks` shop floors side by side, each 40 x 30 units with three
/// rows of four desks, two of them turned.
void BuildShop(engine::Scene& scene, int blocks = 1) {
    engine::GameObject& floor = scene.CreateObject("Floor");
    const auto size = static_cast<float>(blocks);
    floor.AddComponent<nav::NavSurface>().size = {kBlockX * size, kBlockZ * size};
    for (int bx = 0; bx < blocks; ++bx) {
        for (int bz = 0; bz < blocks; ++bz) {
            const glm::vec3 origin((static_cast<float>(bx) - (size - 1) / 2) * kBlockX, 0,
                                   (static_cast<float>(bz) - (size - 1) / 2) * kBlockZ);
            int index = 0;
            for (float z : {-8.0f, 0.0f, 8.0f}) {
                for (float x : {-12.0f, -4.0f, 4.0f, 12.0f}) {
                    engine::GameObject& desk = scene.CreateObject("Desk");
                    desk.transform().SetPosition(origin + glm::vec3(x, 0.5f, z));
                    desk.transform().SetEulerAngles({0, index % 5 == 2 ? 90.0f : 0.0f, 0});
                    desk.AddComponent<nav::NavObstacle>().size = {4, 1, 1.5f};
                    ++index;
                }
            }
        }
    }
    scene.System<nav::NavMeshSystem>().Build();
}

/// A rectangle of the floor.
struct Area {
    float x0, x1, z0, z1;
};

/// The whole floor of `blocks` x `blocks` shops, a unit in from its edges.
Area WholeFloor(int blocks) {
    const float x = kBlockX * static_cast<float>(blocks) / 2 - 1;
    const float z = kBlockZ * static_cast<float>(blocks) / 2 - 1;
    return {-x, x, -z, z};
}

glm::vec3 RandomSpot(nav::NavMeshSystem& nav, std::mt19937& random, const Area& area) {
    std::uniform_real_distribution<float> x(area.x0, area.x1);
    std::uniform_real_distribution<float> z(area.z0, area.z1);
    for (;;) {
        if (const std::optional<glm::vec3> spot = nav.NearestPoint({x(random), 0, z(random)})) {
            return *spot;
        }
    }
}

struct Owner : engine::Component {};

/// Pairs of customers closer than `share` x the sum of their radii, on the ground plane.
int CountOverlaps(const std::vector<glm::vec2>& positions, float share) {
    int overlaps = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        for (std::size_t j = i + 1; j < positions.size(); ++j) {
            if (glm::distance(positions[i], positions[j]) < share * 2 * kRadius)
                ++overlaps;
        }
    }
    return overlaps;
}

void BM_PathAcrossTheShop(benchmark::State& state) {
    engine::Scene scene;
    BuildShop(scene);
    nav::NavMeshSystem& nav = scene.System<nav::NavMeshSystem>();
    Owner& owner = scene.CreateObject("Owner").AddComponent<Owner>();
    std::mt19937 random(7);
    std::vector<double> query;
    std::vector<double> idle;
    std::size_t points = 0;
    for (auto _ : state) {
        const glm::vec3 from = RandomSpot(nav, random, {-19, -14, -14, 14});
        const glm::vec3 to = RandomSpot(nav, random, {14, 19, -14, 14});
        nav.RequestPath(from, to, owner,
                        [&](const nav::PathAnswer& answer) { points += answer.points.size(); });
        // The whole navigation step with that one search in it, answer handed over.
        auto start = Clock::now();
        nav.BeforeUpdate();
        query.push_back(MicrosecondsSince(start));
        start = Clock::now();
        nav.BeforeUpdate();
        idle.push_back(MicrosecondsSince(start));
    }
    state.counters["median_us"] = bench::Percentile(query, 0.5);
    state.counters["p99_us"] = bench::Percentile(query, 0.99);
    state.counters["idle_step_us"] = bench::Percentile(idle, 0.5);
    state.counters["points_per_path"] =
        static_cast<double>(points) / static_cast<double>(query.size());
}
BENCHMARK(BM_PathAcrossTheShop)->Iterations(5000)->Unit(benchmark::kMicrosecond);

/// The same errands for both crowds: where each customer starts and where it goes next.
struct Errands {
    std::vector<glm::vec3> starts;
    std::vector<std::array<glm::vec3, kTargetsPerAgent>> targets;
};

Errands MakeErrands(nav::NavMeshSystem& nav, int count, int blocks) {
    std::mt19937 random(11);
    const Area floor = WholeFloor(blocks);
    Errands errands;
    for (int i = 0; i < count; ++i) {
        errands.starts.push_back(RandomSpot(nav, random, floor));
        auto& list = errands.targets.emplace_back();
        for (glm::vec3& target : list)
            target = RandomSpot(nav, random, floor);
    }
    return errands;
}

/// A customer's own legs (the game's NavAgent: path requests and refreshes,
/// look-ahead along the path, slowing to the end, arrival and stuck rules)
/// walking one errand after another. An errand counts as finished when the
/// walker stands within kArrived of its target on arrival; one that the stuck
/// rule ended short of it counts as given up.
struct Walker : engine::Component {
    const std::array<glm::vec3, kTargetsPerAgent>* targets = nullptr;
    int errand = 0;
    int done = 0;
    int givenUp = 0;
    shopfloor::NavAgent* legs = nullptr;

    void Start() override {
        legs = GetComponent<shopfloor::NavAgent>();
        legs->maxSpeed = kSpeed;
        legs->onArrived = [this] { Next(); };
        Send();
    }

    const glm::vec3& Target() const { return (*targets)[static_cast<std::size_t>(errand)]; }

    void Send() { legs->SetTarget(Target(), Target()); }

    void Next() {
        const glm::vec3 position = transform().position();
        if (glm::distance(glm::vec2(position.x, position.z), glm::vec2(Target().x, Target().z)) <
            kArrived) {
            ++done;
        } else {
            ++givenUp;
        }
        errand = (errand + 1) % kTargetsPerAgent;
        Send();
    }
};

/// Detour's own crowd over the same navmesh, with the same avoidance settings.
class DetourCrowd {
public:
    DetourCrowd(const dtNavMesh& mesh, const nav::NavBuildSettings& settings, const Errands& e)
        : crowd_(dtAllocCrowd(), dtFreeCrowd),
          errands_(e),
          count_(static_cast<int>(e.starts.size())),
          errand_(e.starts.size(), 0) {
        crowd_->init(count_, kRadius, const_cast<dtNavMesh*>(&mesh));
        dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
        params.horizTime = settings.avoidanceHorizon;
        params.adaptiveDivs = static_cast<unsigned char>(settings.avoidanceDivisions);
        params.adaptiveRings = static_cast<unsigned char>(settings.avoidanceRings);
        params.adaptiveDepth = static_cast<unsigned char>(settings.avoidanceDepth);
        crowd_->setObstacleAvoidanceParams(0, &params);

        dtCrowdAgentParams agent{};
        agent.radius = kRadius;
        agent.height = settings.agentHeight;
        agent.maxAcceleration = 10;
        agent.maxSpeed = kSpeed;
        agent.collisionQueryRange = settings.neighbourRange;
        agent.pathOptimizationRange = kRadius * 30;
        agent.separationWeight = 2;
        agent.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                            DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        for (int i = 0; i < count_; ++i) {
            crowd_->addAgent(&errands_.starts[static_cast<std::size_t>(i)].x, &agent);
            Send(i);
        }
    }

    void Frame(float dt) {
        for (int i = 0; i < count_; ++i) {
            const float* position = crowd_->getAgent(i)->npos;
            const glm::vec3& target = Target(i);
            if (glm::distance(glm::vec3(position[0], position[1], position[2]), target) <
                kArrived) {
                errand_[static_cast<std::size_t>(i)] =
                    (errand_[static_cast<std::size_t>(i)] + 1) % kTargetsPerAgent;
                ++done_;
                Send(i);
            }
        }
        crowd_->update(dt, nullptr);
    }

    /// Errands finished so far.
    int done() const { return done_; }

    std::vector<glm::vec2> Positions() const {
        std::vector<glm::vec2> positions;
        for (int i = 0; i < count_; ++i) {
            const float* p = crowd_->getAgent(i)->npos;
            positions.emplace_back(p[0], p[2]);
        }
        return positions;
    }

    double MeanSpeed() const {
        double total = 0;
        for (int i = 0; i < count_; ++i) {
            const float* v = crowd_->getAgent(i)->vel;
            total += glm::length(glm::vec2(v[0], v[2]));
        }
        return total / count_;
    }

private:
    const glm::vec3& Target(int i) const {
        return errands_.targets[static_cast<std::size_t>(i)]
                               [static_cast<std::size_t>(errand_[static_cast<std::size_t>(i)])];
    }

    void Send(int i) {
        const float extents[3] = {2, 4, 2};
        dtPolyRef ref = 0;
        float nearest[3];
        crowd_->getNavMeshQuery()->findNearestPoly(&Target(i).x, extents, crowd_->getFilter(0),
                                                   &ref, nearest);
        crowd_->requestMoveTarget(i, ref, nearest);
    }

    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd_;
    const Errands& errands_;
    int count_;
    std::vector<int> errand_;
    int done_ = 0;
};

/// Runs both crowds of `state.range(0)` customers on `state.range(1)` x
/// `state.range(1)` shop floors, side by side frame by frame.
void RunCrowds(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int blocks = static_cast<int>(state.range(1));
    engine::Scene scene;
    BuildShop(scene, blocks);
    nav::NavMeshSystem& nav = scene.System<nav::NavMeshSystem>();
    const Errands errands = MakeErrands(nav, count, blocks);
    std::vector<Walker*> walkers;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& figure = scene.CreateObject("Customer");
        figure.transform().SetPosition(errands.starts[static_cast<std::size_t>(i)]);
        figure.AddComponent<nav::AvoidanceAgent>().radius = kRadius;
        figure.AddComponent<shopfloor::NavAgent>();
        walkers.push_back(&figure.AddComponent<Walker>());
        walkers.back()->targets = &errands.targets[static_cast<std::size_t>(i)];
    }
    DetourCrowd crowd(nav.mesh()->navMesh(), nav.settings(), errands);

    // Both crowds settle in first: every customer has its first path.
    for (int frame = 0; frame < 120; ++frame) {
        scene.Tick(kFrame);
        crowd.Frame(kFrame);
    }
    // One of our walkers' errand counts, summed over the crowd.
    const auto oursTotal = [&](int Walker::*count) {
        int total = 0;
        for (const Walker* walker : walkers)
            total += walker->*count;
        return total;
    };
    const int oursBefore = oursTotal(&Walker::done);
    const int givenUpBefore = oursTotal(&Walker::givenUp);
    const int theirsBefore = crowd.done();
    std::vector<double> ours;
    std::vector<double> oursCpu;
    std::vector<double> theirs;
    for (auto _ : state) {
        auto start = Clock::now();
        const double cpu = bench::ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        scene.Tick(kFrame);
        ours.push_back(MicrosecondsSince(start));
        oursCpu.push_back((bench::ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) * 1000);
        start = Clock::now();
        crowd.Frame(kFrame);
        theirs.push_back(MicrosecondsSince(start));
    }
    const double oursMedian = bench::Percentile(ours, 0.5);
    const double theirsMedian = bench::Percentile(theirs, 0.5);
    state.counters["ours_median_us"] = oursMedian;
    state.counters["ours_cpu_median_us"] = bench::Percentile(oursCpu, 0.5);
    state.counters["dtcrowd_median_us"] = theirsMedian;
    state.counters["ratio"] = oursMedian / theirsMedian;
    state.counters["cpu_ratio"] = bench::Percentile(oursCpu, 0.5) / theirsMedian;
    state.counters["avoidance_lanes"] = nav.settings().avoidanceThreads;
    state.counters["ours_p99_us"] = bench::Percentile(ours, 0.99);
    state.counters["dtcrowd_p99_us"] = bench::Percentile(theirs, 0.99);

    // What each crowd did in the measured frames: errands finished (and the
    // time each cost), mean walking speed at the end, and pairs of customers
    // walking into each other.
    const int oursErrands = oursTotal(&Walker::done) - oursBefore;
    const int theirsErrands = crowd.done() - theirsBefore;
    const auto perErrand = [frames = static_cast<double>(ours.size())](double median, int errands) {
        return median * frames / std::max(errands, 1);
    };
    const double oursPerErrand = perErrand(oursMedian, oursErrands);
    const double oursCpuPerErrand = perErrand(bench::Percentile(oursCpu, 0.5), oursErrands);
    const double theirsPerErrand = perErrand(theirsMedian, theirsErrands);
    double oursSpeed = 0;
    std::vector<glm::vec2> oursPositions;
    for (const Walker* walker : walkers) {
        oursSpeed += glm::length(walker->GetComponent<nav::AvoidanceAgent>()->velocity());
        const glm::vec3 p = walker->transform().position();
        oursPositions.emplace_back(p.x, p.z);
    }
    state.counters["ours_errands"] = oursErrands;
    state.counters["dtcrowd_errands"] = theirsErrands;
    state.counters["ours_given_up"] = oursTotal(&Walker::givenUp) - givenUpBefore;
    state.counters["ours_us_per_errand"] = oursPerErrand;
    state.counters["dtcrowd_us_per_errand"] = theirsPerErrand;
    state.counters["errand_ratio"] = oursPerErrand / theirsPerErrand;
    state.counters["errand_cpu_ratio"] = oursCpuPerErrand / theirsPerErrand;
    state.counters["ours_speed"] = oursSpeed / count;
    state.counters["dtcrowd_speed"] = crowd.MeanSpeed();
    state.counters["ours_overlaps"] = CountOverlaps(oursPositions, 0.9f);
    state.counters["dtcrowd_overlaps"] = CountOverlaps(crowd.Positions(), 0.9f);
    state.counters["ours_deep_overlaps"] = CountOverlaps(oursPositions, 0.5f);
    state.counters["dtcrowd_deep_overlaps"] = CountOverlaps(crowd.Positions(), 0.5f);
}

void BM_CustomersOursAgainstDtCrowd(benchmark::State& state) {
    RunCrowds(state);
}
// Twice the frames of the large cases: the small crowd finishes fewer errands a frame.
BENCHMARK(BM_CustomersOursAgainstDtCrowd)
    ->Args({500, 1})
    ->Iterations(2400)
    ->Unit(benchmark::kMillisecond);

void BM_LargeCustomersOursAgainstDtCrowd(benchmark::State& state) {
    RunCrowds(state);
}
BENCHMARK(BM_LargeCustomersOursAgainstDtCrowd)
    ->Args({1000, 1})
    ->Args({5000, 3})
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithLargeCasesOnRequest(argc, argv);
}
