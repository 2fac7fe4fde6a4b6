// The physics step's cost on a busy floor: kinematic bodies (customers)
// walking among trigger volumes (desks, piles, registers), every contact
// heard by a component; and the player's dynamic figure sliding along the
// walls on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace {

constexpr float kStep = 0.02f;

/// Counts the trigger events its object hears.
class ContactCounter : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider&) override { ++events; }
    void OnTriggerStay(engine::Collider&) override { ++events; }
    void OnTriggerExit(engine::Collider&) override { ++events; }
    long events = 0;
};

struct Walker {
    engine::Transform* transform;
    glm::vec3 centre;
    float phase;
};

/// Kinematic walkers circling at 4 units a second among trigger volumes on a
/// 60 × 60 floor, which has a floor and four walls as well.
class Floor {
public:
    Floor(int walkers, int volumes) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-28, 28);
        std::uniform_real_distribution<float> turn(0, 6.283f);
        Solid({0, -0.5f, 0}, {60, 1, 60});
        for (float side : {-30.5f, 30.5f}) {
            Solid({side, 1, 0}, {1, 2, 60});
            Solid({0, 1, side}, {60, 2, 1});
        }
        for (int i = 0; i < volumes; ++i) {
            engine::GameObject& volume = scene_.CreateObject("Volume");
            volume.transform().SetPosition({-24.5f + 7 * (i % 8), 1, -14 + 7 * (i / 8 % 5)});
            volume.AddComponent<physics::BoxCollider>(
                physics::BoxColliderSettings{.size = {3, 2, 3}, .isTrigger = true});
            counters_.push_back(&volume.AddComponent<ContactCounter>());
        }
        for (int i = 0; i < walkers; ++i) {
            engine::GameObject& walker = scene_.CreateObject("Customer");
            walker.AddComponent<physics::CapsuleCollider>(physics::CapsuleColliderSettings{
                .center = {0, 0.9f, 0}, .radius = 0.3f, .height = 1.8f});
            walker.AddComponent<physics::Rigidbody>(
                physics::RigidbodySettings{.isKinematic = true});
            walkers_.push_back(
                {&walker.transform(), {across(random), 0, across(random)}, turn(random)});
        }
        world_ = &scene_.System<physics::PhysicsWorld>();
        Walk();
        world_->FixedStep(kStep);
    }

    /// A dynamic figure with gravity, walked by MovePosition round a circle
    /// that runs into the walls.
    void AddFigure() {
        engine::GameObject& figure = scene_.CreateObject("Player");
        figure.AddComponent<physics::CapsuleCollider>(physics::CapsuleColliderSettings{
            .center = {0, 0.9f, 0}, .radius = 0.45f, .height = 1.8f});
        figure_ = &figure.AddComponent<physics::Rigidbody>();
        world_->FixedStep(kStep);
    }

    /// Moves every walker one step along its circle of radius 2, and the
    /// figure toward its circle of radius 29.8 at 10 units a second.
    void Walk() {
        time_ += kStep;
        if (figure_) {
            const float angle = time_ * 10 / 29.8f;
            const glm::vec3 goal = 29.8f * glm::vec3(std::cos(angle), 0, std::sin(angle));
            const glm::vec3 at = figure_->transform().position();
            const glm::vec3 toGoal = goal - glm::vec3(at.x, 0, at.z);
            const float reach = std::min(glm::length(toGoal), 10 * kStep);
            if (reach > 0)
                figure_->MovePosition(at + toGoal / glm::length(toGoal) * reach);
        }
        for (const Walker& w : walkers_) {
            const float angle = w.phase + 2 * time_;
            w.transform->SetPosition(w.centre +
                                     2.0f * glm::vec3(std::cos(angle), 0, std::sin(angle)));
        }
    }

    void Step() { world_->FixedStep(kStep); }

    long events() const {
        long total = 0;
        for (const ContactCounter* counter : counters_)
            total += counter->events;
        return total;
    }

private:
    void Solid(const glm::vec3& position, const glm::vec3& size) {
        engine::GameObject& solid = scene_.CreateObject("Solid");
        solid.transform().SetPosition(position);
        solid.AddComponent<physics::BoxCollider>(physics::BoxColliderSettings{.size = size});
    }

    engine::Scene scene_;
    physics::PhysicsWorld* world_ = nullptr;
    physics::Rigidbody* figure_ = nullptr;
    std::vector<Walker> walkers_;
    std::vector<ContactCounter*> counters_;
    float time_ = 0;
};

void BM_TriggerStep(benchmark::State& state) {
    Floor floor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const long before = floor.events();
    for (auto _ : state) {
        state.PauseTiming();
        floor.Walk();
        state.ResumeTiming();
        floor.Step();
    }
    state.counters["events/step"] = benchmark::Counter(
        static_cast<double>(floor.events() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TriggerStep)->Args({500, 40})->Args({100, 40})->Unit(benchmark::kMicrosecond);

void BM_FigureStep(benchmark::State& state) {
    Floor floor(0, 40);
    floor.AddFigure();
    for (auto _ : state) {
        state.PauseTiming();
        floor.Walk();
        state.ResumeTiming();
        floor.Step();
    }
}
BENCHMARK(BM_FigureStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
