#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/RoutineRunner.h"
#include "engine/SceneSystem.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"

namespace engine {

/// A scene: its objects, its clock and services, and the frame loop.
///
/// One frame (`Tick`) runs: time; Start of new components; input; fixed
/// steps (FixedUpdate, then each system's FixedStep); systems' BeforeUpdate;
/// Update; delayed destroys, scheduled calls and routines; systems'
/// AfterRoutines (tweens); LateUpdate; and last, objects destroyed during
/// the frame are freed.
class Scene {
public:
    explicit Scene(std::uint64_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Time time;
    Random random;
    Input input;
    Resources resources;
    /// The viewport in pixels, for world-to-screen conversions.
    glm::vec2 screenSize{1280, 720};

    /// A new empty object, at the top level or under `parent` (local placement zero).
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    /// A copy of `prefab` under `parent`, placed as the template places it.
    /// Its components' Awake have run when this returns. Null, with one log
    /// line, for the empty template.
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    /// Runs `build`, then the Awake of every component it added, in the order added.
    void Build(const std::function<void()>& build);

    /// The object and its children are absent at once and freed when the frame ends.
    void Destroy(GameObject& object);
    /// Destroys `object` after `seconds` of game time, unless it is gone by then.
    void Destroy(GameObject& object, float seconds);

    /// The first active object with `tag`, in creation order, or null.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& object : objects_) {
            if (object->destroyed())
                continue;
            if (T* found = object->GetComponent<T>())
                return found;
        }
        return nullptr;
    }
    /// The active camera on the object tagged "MainCamera" (else the first active camera).
    Camera* mainCamera() const;

    /// Runs one frame of `dt` real seconds.
    void Tick(float dt);

    /// The scene's system of type S, created on first use.
    template <class S>
    S& System() {
        static_assert(std::is_base_of_v<SceneSystem, S>);
        if (S* found = FindSystem<S>())
            return *found;
        auto system = std::make_unique<S>(*this);
        S& added = *system;
        systems_.push_back(std::move(system));
        return added;
    }
    template <class S>
    S* FindSystem() const {
        for (const auto& system : systems_) {
            if (auto* match = dynamic_cast<S*>(system.get()))
                return match;
        }
        return nullptr;
    }

    Scheduler& scheduler() { return scheduler_; }
    RoutineRunner& routines() { return routines_; }
    /// Live objects, for tests and reports.
    std::size_t objectCount() const;
    /// Changes whenever an object is created or destroyed, moves to another
    /// parent or among its siblings, is switched on or off, or is given a
    /// component (a component switched on or off is no change of the tree).
    /// It never repeats, in this scene or any other: one who keeps what it
    /// found in the tree walks it again only when this moved.
    std::uint64_t structureVersion() const { return structureVersion_; }
    /// Calls `visit(GameObject&)` for every live object, in creation order.
    /// NOTE: `visit` must not create objects (drawing and reports only read).
    template <class Visit>
    void ForEachObject(Visit&& visit) const {
        for (const auto& object : objects_) {
            if (!object->destroyed())
                visit(*object);
        }
    }

private:
    friend class Component;
    friend class GameObject;
    friend class Transform;

    void Register(Component& component);
    void RunAwake(Component& component);
    void AwakePending(std::size_t first);
    void NotifyEnabled(Component& component);
    void RetireSubtree(GameObject& object);
    void RunStarts();
    void RunFixedSteps();
    void RunDelayedDestroys();
    using HookBit = Component::FrameHook;
    /// Runs `hook` on every started, active component whose class has that hook.
    template <class Hook>
    void ForEachRunning(HookBit bit, Hook hook);
    /// Brings `component`'s Running::live up to date.
    void UpdateLive(const Component& component);
    void FreeDestroyed();
    void StructureChanged();

    struct Running {
        Component* component;
        // The frame hooks its class declares (Component::hooks_), kept here so
        // that a pass skips the others without reading the component.
        std::uint8_t hooks = 0;
        // The cache lines of the component fetched ahead of its hooks.
        std::uint8_t lines = 1;
        // Started, and active and enabled when last told: the frame passes
        // skip the others without reading them (a crowd's hidden parts).
        bool live = false;
    };
    /// Fetches what the pass reads of the component a few places on.
    static void FetchAhead(const Running& running, HookBit bit);
    /// Fetches the transform of the component a few places on.
    static void FetchTransformAhead(const Running& running, HookBit bit);
    /// `component`'s entry in behaviours_, or null when it has none.
    Running* RunningOf(const Component& component);
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Components with frame hooks; a crowd's are mostly skipped by their
    // hook bits without touching the components.
    std::vector<Running> behaviours_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> stillPending_;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    Scheduler scheduler_{time};
    RoutineRunner routines_{time};
    mutable Ref<Camera> mainCamera_;
    double fixedAccumulator_ = 0;
    int buildDepth_ = 0;
    bool anyDestroyed_ = false;
    std::uint64_t structureVersion_ = 0;
};

}  // namespace engine
