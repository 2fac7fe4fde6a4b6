/*
 * Owns the coroutine frames from Start on and steps them from ResumeDue as their waits end. Ending
 * a routine leaves its frame in place until FreeEnded; Start and ResumeDue call that only once no
 * resume is under way, since a running step still needs its frame and the pass its indexes.
 */
#include "engine/RoutineRunner.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

RoutineRunner::~RoutineRunner() {
    for (Entry& entry : entries_)
        entry.handle.destroy();
}

void RoutineRunner::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle)
        return;
    // Set before the first resume, because a wait reached in that step reads the clock through it.
    handle.promise().time = &time_;
    // Listed before it runs, so a StopAll during the first step finds it.
    entries_.push_back(Entry{Ref<Component>(owner), handle});
    ++resumeDepth_;
    handle.resume();
    --resumeDepth_;
    if (resumeDepth_ == 0 && handle.done())
        FreeEnded();
}

void RoutineRunner::StopAll(const Component& owner) {
    for (Entry& entry : entries_) {
        if (entry.owner.get() == &owner)
            entry.stopped = true;
    }
}

bool RoutineRunner::Ended(const Entry& entry) const {
    if (entry.stopped || entry.handle.done())
        return true;
    const Component* owner = entry.owner.get();
    // Disabling just the component does not end its routines; the object must be inactive or the
    // owner gone.
    return owner == nullptr || !owner->gameObject().activeInHierarchy();
}

void RoutineRunner::ResumeDue() {
    ++resumeDepth_;
    // Routines started during this pass already ran their first step.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Ended(entries_[i]))
            continue;
        const Routine::promise_type& promise = entries_[i].handle.promise();
        if (time_.frameCount < promise.wakeFrame)
            continue;
        if (time_.timeExact + kTimeSlack < promise.wakeTime)
            continue;
        // Copy: resuming may start routines and grow the list.
        Routine::Handle handle = entries_[i].handle;
        handle.resume();
    }
    --resumeDepth_;
    if (resumeDepth_ == 0)
        FreeEnded();
}

void RoutineRunner::FreeEnded() {
    // Stable, so the remaining routines keep resuming in the order they were started.
    auto ended = std::stable_partition(entries_.begin(), entries_.end(),
                                       [this](const Entry& entry) { return !Ended(entry); });
    for (auto it = ended; it != entries_.end(); ++it)
        it->handle.destroy();
    entries_.erase(ended, entries_.end());
}

std::size_t RoutineRunner::count() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [this](const Entry& entry) { return !Ended(entry); }));
}

}  // namespace engine
