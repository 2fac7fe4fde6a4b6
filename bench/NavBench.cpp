// Navigation costs on a shop-sized floor (40 x 30 units, a dozen desks): one
// path search through the service, and a frame of 500 walking customers with
// our path following and avoidance next to the same crowd in Detour's dtCrowd,
// on the same navmesh with the same starts and targets.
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
#include "nav/AvoidanceAgent.h"
#include "nav/NavMeshSystem.h"
#include "nav/NavObstacle.h"
#include "nav/NavSurface.h"
#include "nav/TileCacheMesh.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr int kAgents = 500;
constexpr int kTargetsPerAgent = 64;
constexpr float kSpeed = 3.5f;
constexpr float kRadius = 0.4f;
constexpr float kArrived = 0.3f;
constexpr float kWaypointReached = 0.5f;

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

/// The shop floor: 40 x 30 units with three rows of four desks, two of them turned.
void BuildShop(engine::Scene& scene) {
    engine::GameObject& floor = scene.CreateObject("Floor");
    floor.AddComponent<nav::NavSurface>().size = {40, 30};
    int index = 0;
    for (float z : {-8.0f, 0.0f, 8.0f}) {
        for (float x : {-12.0f, -4.0f, 4.0f, 12.0f}) {
            engine::GameObject& desk = scene.CreateObject("Desk");
            desk.transform().SetPosition({x, 0.5f, z});
            desk.transform().SetEulerAngles({0, index % 5 == 2 ? 90.0f : 0.0f, 0});
            desk.AddComponent<nav::NavObstacle>().size = {4, 1, 1.5f};
            ++index;
        }
    }
    scene.System<nav::NavMeshSystem>().Build();
}

glm::vec3 RandomSpot(nav::NavMeshSystem& nav, std::mt19937& random, float x0, float x1) {
    std::uniform_real_distribution<float> x(x0, x1);
    std::uniform_real_distribution<float> z(-14, 14);
    for (;;) {
        if (const std::optional<glm::vec3> spot = nav.NearestPoint({x(random), 0, z(random)})) {
            return *spot;
        }
    }
}

struct Owner : engine::Component {};

/// Pairs of customers closer than 0.9 x the sum of their radii, on the ground plane.
int CountOverlaps(const std::vector<glm::vec2>& positions) {
    int overlaps = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        for (std::size_t j = i + 1; j < positions.size(); ++j) {
            if (glm::distance(positions[i], positions[j]) < 0.9f * 2 * kRadius)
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
        const glm::vec3 from = RandomSpot(nav, random, -19, -14);
        const glm::vec3 to = RandomSpot(nav, random, 14, 19);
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
    state.counters["median_us"] = Percentile(query, 0.5);
    state.counters["p99_us"] = Percentile(query, 0.99);
    state.counters["idle_step_us"] = Percentile(idle, 0.5);
    state.counters["points_per_path"] =
        static_cast<double>(points) / static_cast<double>(query.size());
}
BENCHMARK(BM_PathAcrossTheShop)->Iterations(5000)->Unit(benchmark::kMicrosecond);

/// The same errands for both crowds: where each customer starts and where it goes next.
struct Errands {
    std::vector<glm::vec3> starts;
    std::vector<std::array<glm::vec3, kTargetsPerAgent>> targets;
};

Errands MakeErrands(nav::NavMeshSystem& nav) {
    std::mt19937 random(11);
    Errands errands;
    for (int i = 0; i < kAgents; ++i) {
        errands.starts.push_back(RandomSpot(nav, random, -19, 19));
        auto& list = errands.targets.emplace_back();
        for (glm::vec3& target : list)
            target = RandomSpot(nav, random, -19, 19);
    }
    return errands;
}

/// Follows answered paths through the avoidance controller: the walking part
/// of a customer, one errand after another.
struct Walker : engine::Component {
    const std::array<glm::vec3, kTargetsPerAgent>* targets = nullptr;
    int errand = 0;
    int done = 0;
    std::vector<glm::vec3> path;
    std::size_t waypoint = 0;
    nav::AvoidanceAgent* agent = nullptr;

    void Start() override {
        agent = GetComponent<nav::AvoidanceAgent>();
        Ask();
    }

    void Ask() {
        scene().System<nav::NavMeshSystem>().RequestPath(
            transform().position(), (*targets)[static_cast<std::size_t>(errand)], *this,
            [this](const nav::PathAnswer& answer) {
                path = answer.points;
                waypoint = 1;
            });
    }

    void Update() override {
        if (waypoint == 0)
            return;
        const glm::vec3 position = transform().position();
        if (waypoint >= path.size() || glm::distance(position, path.back()) < kArrived) {
            errand = (errand + 1) % kTargetsPerAgent;
            ++done;
            waypoint = 0;
            Ask();
            return;
        }
        while (waypoint + 1 < path.size() &&
               glm::distance(position, path[waypoint]) < kWaypointReached) {
            ++waypoint;
        }
        agent->SetTarget(path[waypoint], kSpeed, kSpeed);
        transform().SetPosition(position + agent->Movement(scene().time.deltaTime));
    }
};

/// Detour's own crowd over the same navmesh, with the same avoidance settings.
class DetourCrowd {
public:
    DetourCrowd(const dtNavMesh& mesh, const nav::NavBuildSettings& settings, const Errands& e)
        : crowd_(dtAllocCrowd(), dtFreeCrowd), errands_(e), errand_(kAgents, 0) {
        crowd_->init(kAgents, kRadius, const_cast<dtNavMesh*>(&mesh));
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
        for (int i = 0; i < kAgents; ++i) {
            crowd_->addAgent(&errands_.starts[static_cast<std::size_t>(i)].x, &agent);
            Send(i);
        }
    }

    void Frame(float dt) {
        for (int i = 0; i < kAgents; ++i) {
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
        for (int i = 0; i < kAgents; ++i) {
            const float* p = crowd_->getAgent(i)->npos;
            positions.emplace_back(p[0], p[2]);
        }
        return positions;
    }

    double MeanSpeed() const {
        double total = 0;
        for (int i = 0; i < kAgents; ++i) {
            const float* v = crowd_->getAgent(i)->vel;
            total += glm::length(glm::vec2(v[0], v[2]));
        }
        return total / kAgents;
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
    std::vector<int> errand_;
    int done_ = 0;
};

void BM_FiveHundredCustomersOursAgainstDtCrowd(benchmark::State& state) {
    engine::Scene scene;
    BuildShop(scene);
    nav::NavMeshSystem& nav = scene.System<nav::NavMeshSystem>();
    const Errands errands = MakeErrands(nav);
    std::vector<Walker*> walkers;
    for (int i = 0; i < kAgents; ++i) {
        engine::GameObject& figure = scene.CreateObject("Customer");
        figure.transform().SetPosition(errands.starts[static_cast<std::size_t>(i)]);
        figure.AddComponent<nav::AvoidanceAgent>().radius = kRadius;
        walkers.push_back(&figure.AddComponent<Walker>());
        walkers.back()->targets = &errands.targets[static_cast<std::size_t>(i)];
    }
    DetourCrowd crowd(nav.mesh()->navMesh(), nav.settings(), errands);

    // Both crowds settle in first: every customer has its first path.
    for (int frame = 0; frame < 120; ++frame) {
        scene.Tick(kFrame);
        crowd.Frame(kFrame);
    }
    std::vector<double> ours;
    std::vector<double> theirs;
    for (auto _ : state) {
        auto start = Clock::now();
        scene.Tick(kFrame);
        ours.push_back(MicrosecondsSince(start));
        start = Clock::now();
        crowd.Frame(kFrame);
        theirs.push_back(MicrosecondsSince(start));
    }
    const double oursMedian = Percentile(ours, 0.5);
    const double theirsMedian = Percentile(theirs, 0.5);
    state.counters["ours_median_us"] = oursMedian;
    state.counters["dtcrowd_median_us"] = theirsMedian;
    state.counters["ratio"] = oursMedian / theirsMedian;
    state.counters["ours_p99_us"] = Percentile(ours, 0.99);
    state.counters["dtcrowd_p99_us"] = Percentile(theirs, 0.99);
    // What each crowd did in that time: errands finished, mean walking speed
    // at the end, and pairs of customers walking into each other.
    int oursDone = 0;
    double oursSpeed = 0;
    std::vector<glm::vec2> oursPositions;
    for (const Walker* walker : walkers) {
        oursDone += walker->done;
        oursSpeed += glm::length(walker->agent->velocity());
        const glm::vec3 p = walker->transform().position();
        oursPositions.emplace_back(p.x, p.z);
    }
    state.counters["ours_errands"] = oursDone;
    state.counters["dtcrowd_errands"] = crowd.done();
    state.counters["ours_speed"] = oursSpeed / kAgents;
    state.counters["dtcrowd_speed"] = crowd.MeanSpeed();
    state.counters["ours_overlaps"] = CountOverlaps(oursPositions);
    state.counters["dtcrowd_overlaps"] = CountOverlaps(crowd.Positions());
}
BENCHMARK(BM_FiveHundredCustomersOursAgainstDtCrowd)
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
