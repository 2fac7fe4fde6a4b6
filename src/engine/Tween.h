#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/SceneSystem.h"

namespace engine {

class GameObject;
class Sequence;
class TweenSystem;

/// How a tween's progress runs from 0 to 1 over its duration.
enum class Ease {
    Default,  ///< out-quad: fast at first, slowing to the end
    Linear,
    OutSine,
    InOutSine,
};

/// The eased progress at `t` (clamped to [0, 1]); 0 and 1 map exactly to 0 and 1.
float Evaluate(Ease ease, float t);

/// One animation over time: a change of a value or of a target's placement,
/// or a sequence of such changes.
///
/// A tween is bound to a target object (sequences and their callbacks are
/// not): when the target is absent the tween is killed before it touches it,
/// and none of its callbacks run. Start values are read at the tween's first
/// advance, which is in the frame after it was created.
///
/// WARNING: the `Tween&` a creation call returns is valid until the end of
/// the current frame; keep a `TweenHandle` to reach the tween later.
class Tween : public Object {
public:
    ~Tween() override;

    /// Tweens come and go all the time (every arrival of a walker turns it):
    /// their storage is kept for the next tween of the same size, so a game
    /// in its stride allocates nothing for them.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    Tween& SetEase(Ease ease);
    /// Runs after each step the tween applies.
    Tween& OnUpdate(std::function<void()> call);
    /// Runs once when the tween reaches its end, after this frame's update callbacks.
    Tween& OnComplete(std::function<void()> call);

    /// Stops the tween where it is; none of its callbacks run any more.
    virtual void Kill();
    /// Neither finished nor killed.
    bool IsActive() const { return !completed_ && !killed_; }
    /// Seconds from start to end; for a sequence, the length of its timeline.
    float duration() const { return duration_; }

protected:
    Tween(GameObject* target, bool bound, float duration, Ease ease);

    /// Moves the tween to `position` seconds along its own (uneased) timeline.
    /// Queues its completion with `system` when `position` reaches the end.
    virtual void Render(float position, TweenSystem& system) = 0;
    virtual void KillTweensOf(const GameObject& target);
    /// Marks the end reached and queues the completion callback.
    void Finish(TweenSystem& system);
    bool Reaches(float position) const;
    /// The target, or null when it is absent (then the tween is killed).
    GameObject* ResolveTarget();

    Ref<GameObject> target_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
    float duration_;
    Ease ease_;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;

private:
    friend class Sequence;
    friend class TweenSystem;

    bool bound_;
    // Frame in which the tween was created: it first advances in a later frame.
    int createdFrame_ = 0;
    // Seconds advanced so far, for tweens at the top level.
    double elapsed_ = 0;
};

/// Tweens and callbacks placed on one timeline. A sequence is not bound to a
/// target; a nested tween whose target is absent is skipped while the
/// sequence goes on, and each nested tween keeps its own callbacks.
///
/// The sequence's ease (linear unless set) reshapes its whole timeline: at
/// elapsed time e of duration d the nested tweens stand at ease(e / d) × d,
/// each with its own ease within it.
///
/// Tweens and callbacks can be added only in the frame the sequence was
/// created, and only tweens that were created in that frame too and are not
/// in a sequence yet.
class Sequence : public Tween {
public:
    /// Places `tween` at the current end of the timeline.
    Sequence& Append(Tween& tween);
    /// Places `tween` to start `atTime` seconds into the timeline.
    Sequence& Insert(float atTime, Tween& tween);
    /// Runs `call` when the timeline reaches its current end.
    Sequence& AppendCallback(std::function<void()> call);
    Sequence& InsertCallback(float atTime, std::function<void()> call);

    Sequence& SetEase(Ease ease);
    Sequence& OnUpdate(std::function<void()> call);
    Sequence& OnComplete(std::function<void()> call);
    /// Kills the sequence and every tween in it.
    void Kill() override;

private:
    friend class TweenSystem;

    struct Entry {
        float start;
        std::unique_ptr<Tween> tween;
    };

    explicit Sequence(TweenSystem& system);
    void Place(float atTime, std::unique_ptr<Tween> tween);
    void Render(float position, TweenSystem& system) override;
    void KillTweensOf(const GameObject& target) override;

    TweenSystem& system_;
    // Sorted by start time; tweens starting together keep the order they were added in.
    std::vector<Entry> entries_;
};

/// A handle to a tween or sequence that stays safe to use after it ended.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tween& tween) : tween_(tween) {}

    void Kill() const;
    /// True while the tween runs or waits for its first advance.
    bool IsActive() const;

private:
    Ref<Tween> tween_;
};

/// The scene's tweens, advanced by game time after scheduled calls and
/// routines: first every tween applies its step and runs its update
/// callbacks, then the completion callbacks of the tweens that ended run.
///
/// ```
/// auto& tweens = scene.System<engine::TweenSystem>();
/// tweens.Float(bundle, 0.f, 1.f, 0.1f, [=](float v) { ... }).SetEase(engine::Ease::Linear);
/// auto& pop = tweens.NewSequence();
/// pop.Append(tweens.Scale(desk, 1.1f, 0.2f)).Append(tweens.Scale(desk, 1.0f, 0.2f));
/// ```
///
/// Durations are seconds of game time; a negative one counts as 0 and a
/// tween of duration 0 ends at its first advance.
class TweenSystem : public SceneSystem {
public:
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;

    /// Runs `onValue` with the value going from `from` to `to`.
    Tween& Float(GameObject& target, float from, float to, float duration,
                 std::function<void(float)> onValue);
    Tween& Vector(GameObject& target, const glm::vec3& from, const glm::vec3& to, float duration,
                  std::function<void(const glm::vec3&)> onValue);
    /// Moves the world position to `to`.
    Tween& Move(GameObject& target, const glm::vec3& to, float duration);
    Tween& LocalMove(GameObject& target, const glm::vec3& to, float duration);
    /// Moves only the local x coordinate; y and z stay free for others to change.
    Tween& LocalMoveX(GameObject& target, float to, float duration);
    /// Turns the local rotation to Euler angles `degrees`, the shortest way round.
    Tween& LocalRotate(GameObject& target, const glm::vec3& degrees, float duration);
    /// Tweens the local scale to `to` on every axis.
    Tween& Scale(GameObject& target, float to, float duration);
    Tween& Scale(GameObject& target, const glm::vec3& to, float duration);
    /// Turns the target, with no axis locked, to face the world point `point`
    /// as seen from where it stands at the tween's start.
    Tween& LookAt(GameObject& target, const glm::vec3& point, float duration);
    /// An empty sequence; it starts playing on its own.
    Sequence& NewSequence();

    /// Kills every tween bound to `target`, also those inside sequences.
    void KillTweensOf(const GameObject& target);
    /// Tweens and sequences at the top level that have not ended.
    std::size_t activeCount() const;

    void AfterRoutines(float dt) override;

private:
    friend class Sequence;
    friend class Tween;

    template <class T, class... Args>
    T& Add(Args&&... args);
    /// Whether `sequence` can still take tweens: it has not advanced and is not nested.
    bool Accepts(const Sequence& sequence) const;
    /// Hands `tween` over from the top level to `sequence`; null, with one log line, when it may
    /// not join.
    std::unique_ptr<Tween> TakeForSequence(const Sequence& sequence, Tween& tween);
    void QueueCompletion(Tween& tween) { completions_.push_back(&tween); }
    void PromoteEarlierTweens();

    std::vector<std::unique_ptr<Tween>> active_;
    // Not advanced yet: each first advances in a frame after the one it was created in.
    std::vector<std::unique_ptr<Tween>> pending_;
    std::vector<Tween*> completions_;
};

}  // namespace engine
