#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

struct Time;

/// Calls scheduled by name on a component: once after a delay, or repeating.
/// A call whose component is destroyed is dropped; an inactive one still fires.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}

    void Once(Component& owner, std::string name, float seconds, std::function<void()> call);
    void Repeating(Component& owner, std::string name, float first, float every,
                   std::function<void()> call);
    void Cancel(const Component& owner, std::string_view name);
    bool Pending(const Component& owner, std::string_view name) const;
    /// Fires every call that is due, earliest first, each at most once a frame.
    void RunDue();

private:
    struct Call {
        Ref<Component> owner;
        std::string name;
        double due = 0;
        bool repeats = false;
        double every = 0;
        std::uint64_t order = 0;
        std::function<void()> call;
        bool cancelled = false;
    };
    void Add(Component& owner, std::string name, double due, bool repeats, double every,
             std::function<void()> call);
    bool Live(const Call& call) const { return !call.cancelled && call.owner; }

    const Time& time_;
    std::vector<Call> calls_;
    std::vector<std::size_t> due_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
