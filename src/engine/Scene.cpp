#include "engine/Scene.h"

#include <algorithm>
#include <atomic>

#include "engine/Guarded.h"
#include "engine/Log.h"
#include "engine/Prefetch.h"

namespace engine {
namespace {

// A failing hook is reported and the frame goes on with the next component.
template <class Call>
void GuardedHook(Component& component, const char* hook, Call call) {
    Guarded([&] { return component.gameObject().name + ": " + hook; }, call);
}

void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    Transform& transform = object.transform();
    for (std::size_t i = 0; i < transform.childCount(); ++i) {
        CollectSubtree(transform.GetChild(i)->gameObject(), out);
    }
}

// How far ahead the frame passes fetch components, and their transforms
// (which the hooks read most): a transform is asked for once its component,
// which points to it, has arrived.
constexpr std::size_t kLookAhead = 16;
constexpr std::size_t kTransformAhead = 8;

}  // namespace

void Scene::FetchAhead(const Running& running, HookBit bit) {
    if (running.live && (running.hooks & bit))
        Prefetch(running.component, running.lines);
}

void Scene::FetchTransformAhead(const Running& running, HookBit bit) {
    if (running.live && (running.hooks & bit) && running.component)
        Prefetch(running.component->transform_, 2);
}

Scene::Scene(std::uint64_t seed) : random(seed) {
    StructureChanged();
}

Scene::~Scene() {
    // OnDestroy hooks may still create objects, so walk by index.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& object = *objects_[i];
        if (!object.destroyed() && object.transform().parent() == nullptr)
            Destroy(object);
    }
    routines_.FreeEnded();
    objects_.clear();
    systems_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    StructureChanged();
    GameObject& object = *objects_.back();
    if (parent)
        object.transform().SetParent(parent, false);
    return object;
}

GameObject* Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab) {
        Log::Error("SCENE: cannot instantiate an empty template");
        return nullptr;
    }
    GameObject& root = CreateObject(prefab.name(), parent);
    Ref<GameObject> rootRef(root);
    Build([&] { prefab.Build(root); });
    return rootRef.get();
}

void Scene::Build(const std::function<void()>& build) {
    // A build started from an Awake wakes only its own components, so the
    // outer build's next Awake waits until that Awake has returned.
    const std::size_t firstPending = pendingAwake_.size();
    ++buildDepth_;
    build();
    --buildDepth_;
    if (buildDepth_ == 0)
        AwakePending(firstPending);
}

void Scene::AwakePending(std::size_t first) {
    // Awake may add components to live objects; those wake at once, and the
    // list is walked by index because it may grow.
    for (std::size_t i = first; i < pendingAwake_.size(); ++i) {
        if (Component* component = pendingAwake_[i].get()) {
            if (!component->awoken_)
                RunAwake(*component);
        }
    }
    pendingAwake_.erase(pendingAwake_.begin() + static_cast<std::ptrdiff_t>(first),
                        pendingAwake_.end());
}

void Scene::Register(Component& component) {
    if (component.gameObject().destroyed()) {
        // It goes with its object at the end of the frame and runs no hook.
        Log::Warning("SCENE: {}: component added to a destroyed object",
                     component.gameObject().name);
        component.destroyed_ = true;
        component.RefreshActiveAndEnabled();
        component.ReleaseHandle();
        return;
    }
    if (component.frameHooks_) {
        component.sceneSlot_ = behaviours_.size();
        behaviours_.push_back({&component, component.hooks_, component.cacheLines_});
        component.awaitsStart_ = true;
        pendingStart_.emplace_back(component);
    } else {
        component.started_ = true;
    }
    if (buildDepth_ > 0) {
        pendingAwake_.emplace_back(component);
    } else {
        RunAwake(component);
    }
}

void Scene::RunAwake(Component& component) {
    component.awoken_ = true;
    GuardedHook(component, "Awake", [&] { component.Awake(); });
    NotifyEnabled(component);
}

void Scene::NotifyEnabled(Component& component) {
    if (!component.awoken_ || component.destroyed_)
        return;
    const bool active = component.isActiveAndEnabled();
    if (active == component.enableNotified_)
        return;
    component.enableNotified_ = active;
    UpdateLive(component);
    if (active && component.frameHooks_ && !component.started_ && !component.awaitsStart_) {
        component.awaitsStart_ = true;
        pendingStart_.emplace_back(component);
    }
    if (active) {
        GuardedHook(component, "OnEnable", [&] { component.OnEnable(); });
    } else {
        GuardedHook(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyed())
        return;
    object.transform().DetachFromParent();
    RetireSubtree(object);
}

void Scene::RetireSubtree(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // Absent at once: every handle into the subtree reads null before any
    // OnDestroy runs, so the hooks see the same world as everyone else.
    std::vector<Component*> retired;
    for (GameObject* object : subtree) {
        object->destroyed_ = true;
        object->ReleaseHandle();
        for (auto& component : object->components_) {
            if (component->destroyed_)
                continue;
            component->destroyed_ = true;
            component->RefreshActiveAndEnabled();
            component->ReleaseHandle();
            if (component->sceneSlot_ < behaviours_.size() &&
                behaviours_[component->sceneSlot_].component == component.get()) {
                behaviours_[component->sceneSlot_].component = nullptr;
            }
            retired.push_back(component.get());
        }
    }
    for (Component* component : retired) {
        if (component->enableNotified_) {
            component->enableNotified_ = false;
            GuardedHook(*component, "OnDisable", [&] { component->OnDisable(); });
        }
        if (component->awoken_)
            GuardedHook(*component, "OnDestroy", [&] { component->OnDestroy(); });
    }
    anyDestroyed_ = true;
    StructureChanged();
}

void Scene::Destroy(GameObject& object, float seconds) {
    delayedDestroys_.push_back({Ref<GameObject>(object), time.timeExact + seconds});
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects_) {
        if (!object->destroyed() && object->activeInHierarchy() && object->CompareTag(tag)) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& object : objects_) {
        if (!object->destroyed() && object->activeInHierarchy() && object->CompareTag(tag)) {
            found.push_back(object.get());
        }
    }
    return found;
}

Camera* Scene::mainCamera() const {
    // Only a tagged camera is kept: a fallback must give way to a tagged one made later.
    if (Camera* cached = mainCamera_.get();
        cached && cached->isActiveAndEnabled() && cached->gameObject().CompareTag("MainCamera")) {
        return cached;
    }
    Camera* fallback = nullptr;
    for (const auto& object : objects_) {
        if (object->destroyed() || !object->activeInHierarchy())
            continue;
        Camera* camera = object->GetComponent<Camera>();
        if (!camera || !camera->enabled())
            continue;
        if (object->CompareTag("MainCamera")) {
            mainCamera_ = camera;
            return camera;
        }
        if (!fallback)
            fallback = camera;
    }
    mainCamera_ = fallback;
    return fallback;
}

std::size_t Scene::objectCount() const {
    return static_cast<std::size_t>(std::count_if(
        objects_.begin(), objects_.end(), [](const auto& object) { return !object->destroyed(); }));
}

template <class Hook>
void Scene::ForEachRunning(HookBit bit, Hook hook) {
    // Components added during the pass wait for their Start next frame; the
    // list may grow meanwhile, so it is read by index.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A crowd's components lie all over the heap: asking for one a few
        // places ahead hides most of the wait for each. Only the ones this
        // pass calls are asked for; the others would crowd them out.
        if (i + kLookAhead < count)
            FetchAhead(behaviours_[i + kLookAhead], bit);
        if (i + kTransformAhead < count)
            FetchTransformAhead(behaviours_[i + kTransformAhead], bit);
        if (!behaviours_[i].live || !(behaviours_[i].hooks & bit))
            continue;
        Component* component = behaviours_[i].component;
        if (component && component->started_ && component->isActiveAndEnabled()) {
            hook(*component);
        }
    }
}

Scene::Running* Scene::RunningOf(const Component& component) {
    // Only a registered component has a place in the list (a transform, a
    // data-only component or a hook called by hand has none).
    if (component.sceneSlot_ < behaviours_.size() &&
        behaviours_[component.sceneSlot_].component == &component) {
        return &behaviours_[component.sceneSlot_];
    }
    return nullptr;
}

void Scene::UpdateLive(const Component& component) {
    if (Running* running = RunningOf(component))
        running->live = component.started_ && component.enableNotified_;
}

void Scene::Tick(float dt) {
    time.unscaledDeltaTime = dt;
    time.deltaTime = std::min(dt * time.timeScale, time.maximumDeltaTime);
    time.timeExact += time.deltaTime;
    time.time = static_cast<float>(time.timeExact);
    time.unscaledTime += dt;
    ++time.frameCount;

    RunStarts();
    input.BeginFrame();
    RunFixedSteps();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->BeforeUpdate();
    ForEachRunning(Component::kUpdateHook,
                   [](Component& c) { GuardedHook(c, "Update", [&] { c.Update(); }); });
    RunDelayedDestroys();
    scheduler_.RunDue();
    routines_.ResumeDue();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->AfterRoutines(time.deltaTime);
    ForEachRunning(Component::kLateUpdateHook,
                   [](Component& c) { GuardedHook(c, "LateUpdate", [&] { c.LateUpdate(); }); });
    FreeDestroyed();
}

void Scene::RunStarts() {
    // Start may create components; they start in this same pass, after the others.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* component = pendingStart_[i].get();
        if (!component || component->started_)
            continue;
        if (!component->awoken_) {
            stillPending_.push_back(pendingStart_[i]);
            continue;
        }
        // An inactive one is listed again when it becomes active (NotifyEnabled):
        // a crowd's hidden parts are not looked at every frame.
        if (!component->isActiveAndEnabled()) {
            component->awaitsStart_ = false;
            continue;
        }
        component->started_ = true;
        UpdateLive(*component);
        GuardedHook(*component, "Start", [&] { component->Start(); });
    }
    pendingStart_.swap(stillPending_);
    stillPending_.clear();
}

void Scene::RunFixedSteps() {
    fixedAccumulator_ += time.deltaTime;
    const float frameDelta = time.deltaTime;
    while (fixedAccumulator_ + kTimeSlack >= time.fixedDeltaTime) {
        fixedAccumulator_ -= time.fixedDeltaTime;
        time.deltaTime = time.fixedDeltaTime;
        ForEachRunning(Component::kFixedUpdateHook, [](Component& c) {
            GuardedHook(c, "FixedUpdate", [&] { c.FixedUpdate(); });
        });
        for (std::size_t i = 0; i < systems_.size(); ++i) {
            systems_[i]->FixedStep(time.fixedDeltaTime);
        }
    }
    time.deltaTime = frameDelta;
}

void Scene::RunDelayedDestroys() {
    for (std::size_t i = 0; i < delayedDestroys_.size(); ++i) {
        if (delayedDestroys_[i].due > time.timeExact + kTimeSlack)
            continue;
        if (GameObject* object = delayedDestroys_[i].object.get())
            Destroy(*object);
        delayedDestroys_[i].object = nullptr;
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
}

void Scene::FreeDestroyed() {
    if (!anyDestroyed_)
        return;
    anyDestroyed_ = false;
    // Routine frames first: their locals may still touch their owners.
    routines_.FreeEnded();
    std::erase_if(behaviours_, [](const Running& r) { return r.component == nullptr; });
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
        behaviours_[i].component->sceneSlot_ = i;
    std::erase_if(objects_, [](const auto& object) { return object->destroyed(); });
    StructureChanged();
}

void Scene::StructureChanged() {
    // Shared by every scene, so that a scene made where another was freed
    // never takes up one of its numbers.
    static std::atomic<std::uint64_t> lastVersion{0};
    structureVersion_ = lastVersion.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace engine
