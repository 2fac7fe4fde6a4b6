#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

struct Time;

/// Keeps a scene's running routines and resumes those whose wait is over.
class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time) : time_(time) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Runs `routine` at once up to its first wait and keeps it for `owner`.
    void Start(Component& owner, Routine routine);
    /// Ends every routine of `owner`; none of them runs another step.
    void StopAll(const Component& owner);
    /// Resumes the routines whose wait is over, then frees the ended ones.
    void ResumeDue();
    /// Routines still running.
    std::size_t count() const;
    /// Frees the frames of ended routines. The scene calls it before it frees
    /// destroyed objects, as a frame's locals may still touch their owner.
    void FreeEnded();

private:
    struct Entry {
        Ref<Component> owner;
        Routine::Handle handle;
        bool stopped = false;
    };
    bool Ended(const Entry& entry) const;

    const Time& time_;
    std::vector<Entry> entries_;
    int resumeDepth_ = 0;
};

}  // namespace engine
