#pragma once
#include <functional>
#include <string>
#include <string_view>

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
    /// The frame hooks. A class that does not override one costs nothing for
    /// it: the scene stops calling it once it has run the base's empty one.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    /// Asks for the memory the next Update reads to be fetched into the
    /// cache: the Update pass calls it a few components ahead, so that a
    /// crowd's scattered data arrives while others run. It changes nothing.
    virtual void PrefetchUpdate() const;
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

}  // namespace engine
