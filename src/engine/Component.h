#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {

class Collider;
class GameObject;
class Routine;
class Scene;
class Transform;

/// A piece of behaviour on a game object. The scene calls its hooks in the
/// frame order of the engine; a component overrides the ones it needs.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    bool enabled() const { return enabled_; }
    /// Switching a component off stops its frame hooks and trigger events;
    /// its routines and scheduled calls go on.
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    /// Once, when the component is created (after its template's fields are set).
    virtual void Awake() {}
    /// Once, before the first frame hook of the component.
    virtual void Start() {}
    /// The frame hooks. The scene calls only those a class declares (found
    /// when the component is added), so one it leaves to the base costs
    /// nothing, and an override that also calls the base's runs as usual.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    /// When the component becomes active and enabled, and when it stops being so.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Once, when its object is destroyed.
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    /// Same-object and hierarchy look-ups; null when there is none.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren() const;

    /// Runs `call` once after `seconds` of game time, under `name`.
    void Invoke(std::string name, float seconds, std::function<void()> call);
    /// Runs `call` after `first` seconds and then every `every` seconds.
    void InvokeRepeating(std::string name, float first, float every, std::function<void()> call);
    /// Cancels every pending call of that name on this component.
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    /// Runs `routine` now up to its first wait; it then belongs to this
    /// component and ends with it.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    /// For components that only hold data for others to read (drawing,
    /// interface, colliders): they take no part in the frame loop, so a scene
    /// full of them costs nothing per frame.
    /// WARNING: such a component's Start, Update, FixedUpdate and LateUpdate never run.
    struct DataOnly {};
    explicit Component(DataOnly) : frameHooks_(false) {}
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;

    /// Frame hooks, as bits of hooks_.
    enum FrameHook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };
    /// The frame hooks class `T` declares itself or takes from a class between
    /// it and Component.
    template <class T>
    static constexpr std::uint8_t DeclaredHooks();
    template <class T>
    static constexpr std::uint8_t CacheLines() {
        return static_cast<std::uint8_t>(std::min<std::size_t>((sizeof(T) + 63) / 64, 8));
    }

    /// Brings activeAndEnabled_ up to date after its enabled, destroyed or
    /// active-in-hierarchy state changed.
    void RefreshActiveAndEnabled();

    GameObject* owner_ = nullptr;
    // Its object's transform and scene, and isActiveAndEnabled, kept here: a
    // crowd's frame asks for them many times over, and its objects lie all
    // over the heap.
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeAndEnabled_ = false;
    bool frameHooks_ = true;
    // The frame hooks its class declares; all of them until it is added.
    std::uint8_t hooks_ = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;
    // How much of it the frame passes fetch ahead of its hooks: its size in
    // cache lines, at most 8 (a walker keeps its path in itself).
    std::uint8_t cacheLines_ = 1;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    // Listed for its Start: it is active, or was when last looked at.
    bool awaitsStart_ = false;
    bool destroyed_ = false;
    // Whether OnEnable was the last of OnEnable/OnDisable to run.
    bool enableNotified_ = false;
    // Place in the scene's list of frame-hook components.
    std::size_t sceneSlot_ = 0;
};

template <class T>
constexpr std::uint8_t Component::DeclaredHooks() {
    // Naming a hook through T gives a pointer to a member of the class that
    // declares it: Component's own type only when T left it alone. (The
    // values would not tell: a virtual hook's pointer names its vtable slot,
    // the same for the base and every override.)
    using BaseHook = void (Component::*)();
    std::uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), BaseHook>)
        hooks |= kFixedUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::Update), BaseHook>)
        hooks |= kUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), BaseHook>)
        hooks |= kLateUpdateHook;
    return hooks;
}

}  // namespace engine
