/*
 * Changes values over time, one step per frame, and calls back as it goes. A new tween waits in a
 * pending list until a later frame, which leaves time to set it up or hand it to a sequence, which
 * then owns it and drives it from its own timeline. Each frame step advances the active tweens,
 * then runs the completions they queued, and only then frees those that have ended. Killing just
 * sets a mark, so callbacks may kill tweens, their own included, while the lists are being walked.
 * The storage at the top recycles the tweens' memory.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>
#include <utility>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/Guarded.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {
namespace {

// No exception from a callback crosses the frame loop.
template <class Call, class... Args>
void GuardedCallback(const Call& call, Args&&... args) {
    // An empty std::function throws when called, so a callback that was not set is skipped here.
    if (call)
        Guarded("TWEEN: a callback", [&] { call(std::forward<Args>(args)...); });
}

// Under AddressSanitizer every tween has its own allocation, so that a use
// after its end is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepStorage = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature could not parse the call on the same
// line as the defined() check.
constexpr bool kKeepStorage = false;
#else
constexpr bool kKeepStorage = true;
#endif
#else
constexpr bool kKeepStorage = true;
#endif

// Tween storage by size, made a slab of blocks at a time and handed out again
// when tweens end, so that a game in its stride asks the heap for nothing.
// Tweens live on the frame thread only.
class TweenStorage {
public:
    // Block sizes are multiples of 16 bytes, up to 64 * 16 = 1024; larger requests go to the heap.
    // A slab holds 64 blocks of one size.
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kSizes = 64;
    static constexpr std::size_t kSlab = 64;

    ~TweenStorage() {
        // Blocks are parts of slabs, so only whole slabs are given back to the heap.
        for (void* slab : slabs_)
            ::operator delete(slab);
        closed() = true;
    }

    static TweenStorage& instance() {
        static TweenStorage storage;
        return storage;
    }
    /// True once the storage is gone at exit: late tweens use the heap directly.
    static bool& closed() {
        // A plain bool has no destructor, so it can still be read after the storage object has
        // been destroyed.
        static bool gone = false;
        return gone;
    }

    void* Take(std::size_t size) {
        const std::size_t kind = Kind(size);
        if (kind >= kSizes)
            return ::operator new(size);
        std::vector<void*>& blocks = free_[kind];
        if (blocks.empty())
            AddSlab(kind);
        // The block returned last is handed out first.
        void* block = blocks.back();
        blocks.pop_back();
        return block;
    }

    // `size` must be the one passed to Take: it alone decides whether the block belongs to the
    // heap or to a list, and to which list.
    void Give(void* block, std::size_t size) {
        const std::size_t kind = Kind(size);
        if (kind >= kSizes) {
            ::operator delete(block);
            return;
        }
        // Never grows here: the list has room for every block of its size.
        free_[kind].push_back(block);
    }

private:
    // Sizes 1 to 16 give kind 0, 17 to 32 give kind 1 and 1024 gives 63. Size 1025 gives 64, the
    // first kind left to the heap.
    static std::size_t Kind(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

    void AddSlab(std::size_t kind) {
        const std::size_t blockSize = (kind + 1) * kGrain;
        auto* slab = static_cast<std::byte*>(::operator new(kSlab* blockSize));
        slabs_.push_back(slab);
        // Counts the blocks ever made of this kind, in use or free. Reserving that many keeps
        // push_back in Give from allocating: after a second slab the list has room for 128, even
        // if every block comes back.
        made_[kind] += kSlab;
        free_[kind].reserve(made_[kind]);
        for (std::size_t i = 0; i < kSlab; ++i)
            free_[kind].push_back(slab + i * blockSize);
    }

    std::array<std::vector<void*>, kSizes> free_;
    std::array<std::size_t, kSizes> made_{};
    std::vector<void*> slabs_;
};

float CheckedDuration(float seconds) {
    // NaN fails this comparison as a negative number does, so both become 0. A tween of length 0
    // ends at its first step.
    if (seconds >= 0)
        return seconds;
    Log::Warning("TWEEN: duration {} is not a length of time; using 0", seconds);
    return 0;
}

/// A tween that changes its target: it reads its start values at its first
/// advance, then applies the eased progress at every step.
class TargetTween : public Tween {
public:
    TargetTween(GameObject& target, float duration)
        : Tween(&target, true, duration, Ease::Default) {}

protected:
    // Called once, right before the first Apply. A tween thus starts from where its target is when
    // it begins to play, not where it was when the tween was created.
    virtual void Capture(GameObject& target) = 0;
    /// `progress` is the eased progress, exactly 1 at the end.
    virtual void Apply(GameObject& target, float progress) = 0;

private:
    void Render(float position, TweenSystem& system) final {
        GameObject* target = ResolveTarget();
        if (!target)
            return;
        if (!started_) {
            started_ = true;
            Capture(*target);
        }
        // Settled before the division below: with a duration of 0 any position from 0 up reaches
        // the end, so 0 is never a divisor.
        const bool ends = Reaches(position);
        Apply(*target, ends ? 1.0f : Evaluate(ease_, position / duration_));
        // The step's own callback may have destroyed the target or killed the tween.
        if (killed_ || !ResolveTarget())
            return;
        GuardedCallback(onUpdate_);
        // The update callback may have killed the tween, and then no completion is queued.
        if (ends && !killed_)
            Finish(system);
    }
};

/// Hands each value to a callback; `Arg` is how the callback takes it.
template <class T, class Arg>
class ValueTween final : public TargetTween {
public:
    ValueTween(GameObject& target, const T& from, const T& to, float duration,
               std::function<void(Arg)> onValue)
        : TargetTween(target, duration), from_(from), to_(to), onValue_(std::move(onValue)) {}

private:
    // The start value came with the constructor, so there is nothing to read from the target.
    void Capture(GameObject&) override {}
    void Apply(GameObject&, float progress) override {
        GuardedCallback(onValue_, glm::mix(from_, to_, progress));
    }

    T from_;
    T to_;
    std::function<void(Arg)> onValue_;
};

/// Position or scale, world or local: one vector of the transform.
class TransformVectorTween final : public TargetTween {
public:
    using Getter = glm::vec3 (Transform::*)() const;
    using Setter = void (Transform::*)(const glm::vec3&);

    // `get` and `set` must speak of the same quantity in the same space, since the value read by
    // one is the start of what the other writes.
    TransformVectorTween(GameObject& target, Getter get, Setter set, const glm::vec3& to,
                         float duration)
        : TargetTween(target, duration), get_(get), set_(set), to_(to) {}

private:
    void Capture(GameObject& target) override { from_ = (target.transform().*get_)(); }
    void Apply(GameObject& target, float progress) override {
        (target.transform().*set_)(glm::mix(from_, to_, progress));
    }

    Getter get_;
    Setter set_;
    glm::vec3 from_{0};
    glm::vec3 to_;
};

class LocalMoveXTween final : public TargetTween {
public:
    LocalMoveXTween(GameObject& target, float to, float duration)
        : TargetTween(target, duration), to_(to) {}

private:
    void Capture(GameObject& target) override { from_ = target.transform().localPosition().x; }
    void Apply(GameObject& target, float progress) override {
        Transform& transform = target.transform();
        // The position is read afresh at each step and only x replaced, so y and z stay free for
        // other code to move meanwhile.
        glm::vec3 position = transform.localPosition();
        position.x = glm::mix(from_, to_, progress);
        transform.SetLocalPosition(position);
    }

    float from_ = 0;
    float to_;
};

// The shortest turn from `from` to `to`, landing exactly on `to`.
glm::quat Turn(const glm::quat& from, const glm::quat& to, float progress) {
    // slerp may end on the negated quaternion or a rounding error away, so the end value is
    // returned as it is.
    return progress >= 1 ? to : glm::slerp(from, to, progress);
}

class LocalRotateTween final : public TargetTween {
public:
    // The angles become a quaternion at once, so whole turns are lost: from 0, a request for 270
    // degrees about one axis turns 90 the other way.
    LocalRotateTween(GameObject& target, const glm::vec3& degrees, float duration)
        : TargetTween(target, duration), to_(math::FromEuler(degrees)) {}

private:
    void Capture(GameObject& target) override { from_ = target.transform().localRotation(); }
    void Apply(GameObject& target, float progress) override {
        target.transform().SetLocalRotation(Turn(from_, to_, progress));
    }

    glm::quat from_{1, 0, 0, 0};
    glm::quat to_;
};

class LookAtTween final : public TargetTween {
public:
    LookAtTween(GameObject& target, const glm::vec3& point, float duration)
        : TargetTween(target, duration), point_(point) {}

private:
    void Capture(GameObject& target) override {
        const Transform& transform = target.transform();
        // Start and aim are fixed at the first step. If something else moves the target later, the
        // tween still turns to the rotation found here.
        from_ = transform.rotation();
        const glm::vec3 direction = point_ - transform.position();
        // Standing on the point: nothing to face, so no turn.
        to_ = glm::dot(direction, direction) < 1e-12f ? from_ : math::LookRotation(direction);
    }
    void Apply(GameObject& target, float progress) override {
        target.transform().SetRotation(Turn(from_, to_, progress));
    }

    glm::vec3 point_;
    glm::quat from_{1, 0, 0, 0};
    glm::quat to_{1, 0, 0, 0};
};

/// A call placed on a sequence's timeline; it runs with the completions of its frame.
class CallbackTween final : public Tween {
public:
    // The call is kept as the completion callback of an unbound tween of length 0. The first
    // Render therefore queues it instead of running it on the spot.
    explicit CallbackTween(std::function<void()> call) : Tween(nullptr, false, 0, Ease::Linear) {
        onComplete_ = std::move(call);
    }

private:
    void Render(float position, TweenSystem& system) override {
        started_ = true;
        if (Reaches(position))
            Finish(system);
    }
};

}  // namespace

float Evaluate(Ease ease, float t) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutSine:
            return std::sin(t * std::numbers::pi_v<float> / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * std::numbers::pi_v<float>)) / 2;
        // Default uses the formula after the switch, quick at first and slowing to the end: 0.25
        // gives 0.4375 and 0.5 gives 0.75.
        case Ease::Default:
            break;
    }
    return t * (2 - t);
}

// ---- Tween ----

Tween::Tween(GameObject* target, bool bound, float duration, Ease ease)
    : target_(target), duration_(CheckedDuration(duration)), ease_(ease), bound_(bound) {}

Tween::~Tween() = default;

void* Tween::operator new(std::size_t size) {
    if (!kKeepStorage || TweenStorage::closed())
        return ::operator new(size);
    return TweenStorage::instance().Take(size);
}

void Tween::operator delete(void* memory, std::size_t size) {
    // Must make the same choice as operator new, or a block would go back to the wrong owner.
    if (!kKeepStorage || TweenStorage::closed()) {
        ::operator delete(memory);
        return;
    }
    TweenStorage::instance().Give(memory, size);
}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

// One callback is held at a time; a second call replaces the first.
Tween& Tween::OnUpdate(std::function<void()> call) {
    onUpdate_ = std::move(call);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> call) {
    onComplete_ = std::move(call);
    return *this;
}

// Only marks the tween. AfterRoutines drops it from its list at the end of a step, so killing it
// inside its own callback leaves the object in place.
void Tween::Kill() {
    killed_ = true;
}

void Tween::KillTweensOf(const GameObject& target) {
    // Unbound tweens, such as sequences and their callbacks, have no target of their own and are
    // not matched.
    if (bound_ && target_.get() == &target)
        killed_ = true;
}

void Tween::Finish(TweenSystem& system) {
    // The callback itself waits until the active tweens have been advanced for this frame.
    completed_ = true;
    system.QueueCompletion(*this);
}

bool Tween::Reaches(float position) const {
    // For a duration of 0.2, position 0.1999995 counts as the end and 0.19999 does not.
    return position + kTimeSlack >= duration_;
}

// A tween whose target is gone kills itself here, so callers need only stop on null.
GameObject* Tween::ResolveTarget() {
    GameObject* target = target_.get();
    if (!target)
        killed_ = true;
    return target;
}

// ---- Sequence ----

Sequence::Sequence(TweenSystem& system) : Tween(nullptr, false, 0, Ease::Linear), system_(system) {}

Sequence& Sequence::Append(Tween& tween) {
    // `duration_` is the latest end among the entries, not the end of the last one added. With
    // entries over 0 to 2 and 1 to 1.5, the next one starts at 2.
    return Insert(duration_, tween);
}

Sequence& Sequence::Insert(float atTime, Tween& tween) {
    // On refusal the tween stays with its present owner and the sequence is unchanged.
    if (std::unique_ptr<Tween> owned = system_.TakeForSequence(*this, tween)) {
        Place(atTime, std::move(owned));
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> call) {
    return InsertCallback(duration_, std::move(call));
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> call) {
    if (system_.Accepts(*this)) {
        // Made directly rather than through the system, so it never stands in the pending list and
        // needs no taking out.
        Place(atTime, std::make_unique<CallbackTween>(std::move(call)));
    } else {
        Log::Error("TWEEN: a sequence takes callbacks only before it starts playing");
    }
    return *this;
}

// Repeats the base setter to return a Sequence, so that Append and the like can follow in the same
// chain.
Sequence& Sequence::SetEase(Ease ease) {
    Tween::SetEase(ease);
    return *this;
}

Sequence& Sequence::OnUpdate(std::function<void()> call) {
    Tween::OnUpdate(std::move(call));
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> call) {
    Tween::OnComplete(std::move(call));
    return *this;
}

void Sequence::Kill() {
    Tween::Kill();
    // Nested tweens are marked too, which also silences completions they have queued but not yet
    // run.
    for (Entry& entry : entries_)
        entry.tween->Kill();
}

void Sequence::Place(float atTime, std::unique_ptr<Tween> tween) {
    // NaN is caught here along with negative times.
    if (!(atTime >= 0)) {
        Log::Warning("TWEEN: sequence time {} lies before the start; using 0", atTime);
        atTime = 0;
    }
    // A nested sequence can take no more entries once it has left the pending list, so the length
    // read here stays right. Placing 0.5 s at 1 leaves a length of 2 as it is; at 3 it makes 3.5.
    duration_ = std::max(duration_, atTime + tween->duration_);
    // upper_bound puts an entry after those with the same start, so they play in the order they
    // were added. Render relies on this sorting to stop early.
    const auto at =
        std::upper_bound(entries_.begin(), entries_.end(), atTime,
                         [](float time, const Entry& entry) { return time < entry.start; });
    entries_.insert(at, Entry{atTime, std::move(tween)});
}

void Sequence::Render(float position, TweenSystem& system) {
    started_ = true;
    const bool ends = Reaches(position);
    // The ease bends the whole timeline: in a sequence of 4 s with Ease::Default, position 1 gives
    // 0.4375 * 4 = 1.75. An empty sequence has length 0 and takes the first branch, avoiding the
    // division.
    const float timeline = ends ? duration_ : Evaluate(ease_, position / duration_) * duration_;
    for (std::size_t i = 0; i < entries_.size() && !killed_; ++i) {
        Tween& tween = *entries_[i].tween;
        // A nested tween that has ended is passed over, so it does not complete twice.
        if (!tween.IsActive())
            continue;
        // At the end every nested tween lands exactly on its own end.
        const float local = ends ? tween.duration_ : timeline - entries_[i].start;
        // Entries are sorted by start, so none after this one is reached either.
        if (local + kTimeSlack < 0)
            break;
        // The slack lets in a time just below 0, which is raised to 0. A time past the tween's end
        // is fine: at 1.75, a tween of 0.5 s placed at 1 gets 0.75 and finishes.
        tween.Render(std::max(local, 0.0f), system);
    }
    if (killed_)
        return;
    GuardedCallback(onUpdate_);
    // Nested tweens were rendered first, so their completions stand in the queue before the
    // sequence's own.
    if (ends && !killed_)
        Finish(system);
}

// Only the nested tweens bound to `target` die; the sequence plays on with the rest.
void Sequence::KillTweensOf(const GameObject& target) {
    for (Entry& entry : entries_)
        entry.tween->KillTweensOf(target);
}

// ---- TweenHandle ----

void TweenHandle::Kill() const {
    // A handle that outlived its tween does nothing.
    if (Tween* tween = tween_.get())
        tween->Kill();
}

bool TweenHandle::IsActive() const {
    const Tween* tween = tween_.get();
    return tween && tween->IsActive();
}

// ---- TweenSystem ----

// Tweens under way at once in a busy shop, with room to spare: the lists are
// made that long at the start, so that a new peak in play asks the heap for nothing.
constexpr std::size_t kTweenRoom = 256;

TweenSystem::TweenSystem(Scene& scene) : SceneSystem(scene) {
    active_.reserve(kTweenRoom);
    pending_.reserve(kTweenRoom);
    completions_.reserve(kTweenRoom);
}

TweenSystem::~TweenSystem() = default;

template <class T, class... Args>
T& TweenSystem::Add(Args&&... args) {
    std::unique_ptr<T> tween(new T(std::forward<Args>(args)...));
    // The lists hold pointers, so this reference stays good when they grow or the tween changes
    // lists, until the tween is freed.
    T& added = *tween;
    added.createdFrame_ = scene().time.frameCount;
    pending_.push_back(std::move(tween));
    return added;
}

// `target` only sets how long the tween may live: once it is gone, `onValue` is called no more.
Tween& TweenSystem::Float(GameObject& target, float from, float to, float duration,
                          std::function<void(float)> onValue) {
    return Add<ValueTween<float, float>>(target, from, to, duration, std::move(onValue));
}

Tween& TweenSystem::Vector(GameObject& target, const glm::vec3& from, const glm::vec3& to,
                           float duration, std::function<void(const glm::vec3&)> onValue) {
    return Add<ValueTween<glm::vec3, const glm::vec3&>>(target, from, to, duration,
                                                        std::move(onValue));
}

// Start and end are world points, converted under the parent at each step, so the path stays put
// in the world when the parent moves.
Tween& TweenSystem::Move(GameObject& target, const glm::vec3& to, float duration) {
    return Add<TransformVectorTween>(target, &Transform::position, &Transform::SetPosition, to,
                                     duration);
}

Tween& TweenSystem::LocalMove(GameObject& target, const glm::vec3& to, float duration) {
    return Add<TransformVectorTween>(target, &Transform::localPosition,
                                     &Transform::SetLocalPosition, to, duration);
}

Tween& TweenSystem::LocalMoveX(GameObject& target, float to, float duration) {
    return Add<LocalMoveXTween>(target, to, duration);
}

Tween& TweenSystem::LocalRotate(GameObject& target, const glm::vec3& degrees, float duration) {
    return Add<LocalRotateTween>(target, degrees, duration);
}

Tween& TweenSystem::Scale(GameObject& target, float to, float duration) {
    return Scale(target, glm::vec3(to), duration);
}

Tween& TweenSystem::Scale(GameObject& target, const glm::vec3& to, float duration) {
    return Add<TransformVectorTween>(target, &Transform::localScale, &Transform::SetLocalScale, to,
                                     duration);
}

Tween& TweenSystem::LookAt(GameObject& target, const glm::vec3& point, float duration) {
    return Add<LookAtTween>(target, point, duration);
}

// Comes back empty and is itself pending, so it has to be filled before a later frame's step
// starts it.
Sequence& TweenSystem::NewSequence() {
    return Add<Sequence>(*this);
}

bool TweenSystem::Accepts(const Sequence& sequence) const {
    // Being in the pending list means both not started and not inside another sequence. Only
    // addresses are compared.
    return std::any_of(pending_.rbegin(), pending_.rend(),
                       [&](const auto& tween) { return tween.get() == &sequence; });
}

std::unique_ptr<Tween> TweenSystem::TakeForSequence(const Sequence& sequence, Tween& tween) {
    if (!Accepts(sequence)) {
        Log::Error("TWEEN: a sequence takes tweens only before it starts playing");
        return nullptr;
    }
    const auto found = std::find_if(pending_.rbegin(), pending_.rend(), [&](const auto& candidate) {
        return candidate.get() == &tween;
    });
    // A sequence is pending itself and would be found by the search; without the first test it
    // could end up owning itself.
    if (&tween == &sequence || found == pending_.rend()) {
        Log::Error("TWEEN: only a tween that has not started and is in no sequence can join one");
        return nullptr;
    }
    std::unique_ptr<Tween> owned = std::move(*found);
    // Erases the slot emptied by the move, which later walks would otherwise dereference. The
    // others keep their creation order, as PromoteEarlierTweens needs.
    pending_.erase(std::next(found).base());
    return owned;
}

void TweenSystem::KillTweensOf(const GameObject& target) {
    for (const auto& tween : active_)
        tween->KillTweensOf(target);
    for (const auto& tween : pending_)
        tween->KillTweensOf(target);
}

// A sequence counts as one, whatever it holds.
std::size_t TweenSystem::activeCount() const {
    const auto live = [](const auto& tween) { return tween->IsActive(); };
    return static_cast<std::size_t>(std::count_if(active_.begin(), active_.end(), live) +
                                    std::count_if(pending_.begin(), pending_.end(), live));
}

void TweenSystem::PromoteEarlierTweens() {
    // Tweens join the list in creation order, so the earlier frames' ones lead it.
    const int frame = scene().time.frameCount;
    const auto firstNew = std::find_if(pending_.begin(), pending_.end(), [&](const auto& tween) {
        return tween->createdFrame_ >= frame;
    });
    // A tween created in frame 10 stays pending through that frame and is first advanced in frame
    // 11.
    std::move(pending_.begin(), firstNew, std::back_inserter(active_));
    pending_.erase(pending_.begin(), firstNew);
}

void TweenSystem::AfterRoutines(float dt) {
    PromoteEarlierTweens();
    // A negative frame time counts as 0, so tweens do not run backwards.
    const double step = std::max(dt, 0.0f);
    // Tweens created by callbacks wait in the pending list, so this one does not grow here.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Tween& tween = *active_[i];
        if (!tween.IsActive())
            continue;
        tween.elapsed_ += step;
        // A long frame stops at the end: 0.18 s elapsed of 0.2 plus a step of 0.05 renders 0.2.
        tween.Render(static_cast<float>(std::min<double>(tween.elapsed_, tween.duration_)), *this);
    }
    // A completion callback may kill or remove the target of a tween queued after it;
    // that tween then stays silent.
    for (std::size_t i = 0; i < completions_.size(); ++i) {
        Tween& tween = *completions_[i];
        if (tween.killed_ || (tween.bound_ && !tween.target_))
            continue;
        GuardedCallback(tween.onComplete_);
    }
    // Emptied before the next line frees ended tweens, since the queue refers to them without
    // owning them.
    completions_.clear();
    // Freeing a sequence frees the tweens nested in it.
    std::erase_if(active_, [](const auto& tween) { return !tween->IsActive(); });
}

}  // namespace engine
