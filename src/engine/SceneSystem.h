#pragma once

namespace engine {

class Scene;

/// A service that a scene runs at fixed points of its frame (physics,
/// navigation, tweens). Created on first use with `Scene::System<T>()`.
class SceneSystem {
public:
    explicit SceneSystem(Scene& scene) : scene_(scene) {}
    virtual ~SceneSystem() = default;
    SceneSystem(const SceneSystem&) = delete;
    SceneSystem& operator=(const SceneSystem&) = delete;

    Scene& scene() const { return scene_; }

    /// Inside each fixed step, after every FixedUpdate: the physics step and its events.
    virtual void FixedStep(float /*dt*/) {}
    /// After the fixed steps, before Update: answers that arrived since the last frame.
    virtual void BeforeUpdate() {}
    /// After scheduled calls and routines: tweens advance by the frame's game time.
    virtual void AfterRoutines(float /*dt*/) {}

private:
    Scene& scene_;
};

}  // namespace engine
