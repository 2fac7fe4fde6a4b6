#pragma once
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "SceneFixture.h"
#include "engine/GameObject.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"

namespace physics_testing {

/// Counts fixed steps, so that tests can run an exact number of physics steps.
class StepCounter : public engine::Component {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

struct TriggerCounts {
    int enter = 0;
    int stay = 0;
    int exit = 0;
    friend bool operator==(const TriggerCounts&, const TriggerCounts&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TriggerCounts& c) {
        return out << "{enter " << c.enter << ", stay " << c.stay << ", exit " << c.exit << "}";
    }
};

/// Records the trigger events its object hears; with `journal` set, also
/// writes "<own name> <event> <other's name>" lines there, in arrival order.
class TriggerLog : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override { Note(counts.enter, "Enter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note(counts.stay, "Stay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note(counts.exit, "Exit", other); }

    TriggerCounts counts;
    std::vector<std::string>* journal = nullptr;

private:
    void Note(int& count, const char* event, engine::Collider& other) {
        ++count;
        if (journal)
            journal->push_back(gameObject().name + " " + event + " " + other.gameObject().name);
    }
};

class PhysicsFixture : public testing_support::SceneFixture {
protected:
    PhysicsFixture() : counter_(scene.CreateObject("StepCounter").AddComponent<StepCounter>()) {}

    /// Runs frames until `steps` more physics steps have run.
    void StepPhysics(int steps) {
        const int target = counter_.steps + steps;
        while (counter_.steps < target)
            scene.Tick(kDt);
    }

    physics::PhysicsWorld& world() { return scene.System<physics::PhysicsWorld>(); }

    engine::GameObject& Object(const std::string& name, const glm::vec3& position) {
        engine::GameObject& object = scene.CreateObject(name);
        object.transform().SetPosition(position);
        return object;
    }

    /// A box collider on a new object at `position`.
    engine::GameObject& Box(const std::string& name, const glm::vec3& position,
                            const glm::vec3& size, bool isTrigger = false) {
        engine::GameObject& object = Object(name, position);
        object.AddComponent<physics::BoxCollider>(
            physics::BoxColliderSettings{.size = size, .isTrigger = isTrigger});
        return object;
    }

private:
    StepCounter& counter_;
};

}  // namespace physics_testing
