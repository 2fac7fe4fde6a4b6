#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Guarded.h"
#include "engine/Time.h"

namespace engine {

void Scheduler::Add(Component& owner, std::string name, double due, bool repeats, double every,
                    std::function<void()> call) {
    calls_.push_back(Call{Ref<Component>(owner), std::move(name), due, repeats, every, nextOrder_++,
                          std::move(call)});
}

void Scheduler::Once(Component& owner, std::string name, float seconds,
                     std::function<void()> call) {
    Add(owner, std::move(name), time_.timeExact + seconds, false, 0, std::move(call));
}

void Scheduler::Repeating(Component& owner, std::string name, float first, float every,
                          std::function<void()> call) {
    // A repeating call fires at most once a frame, so a tiny interval cannot stall the frame.
    Add(owner, std::move(name), time_.timeExact + first, true, std::max(every, 0.0f),
        std::move(call));
}

void Scheduler::Cancel(const Component& owner, std::string_view name) {
    for (Call& call : calls_) {
        if (call.owner.get() == &owner && call.name == name)
            call.cancelled = true;
    }
}

bool Scheduler::Pending(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
        return Live(call) && call.owner.get() == &owner && call.name == name;
    });
}

void Scheduler::RunDue() {
    due_.clear();
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (Live(calls_[i]) && calls_[i].due <= time_.timeExact + kTimeSlack)
            due_.push_back(i);
    }
    std::sort(due_.begin(), due_.end(), [this](std::size_t a, std::size_t b) {
        if (calls_[a].due != calls_[b].due)
            return calls_[a].due < calls_[b].due;
        return calls_[a].order < calls_[b].order;
    });
    for (std::size_t index : due_) {
        if (!Live(calls_[index]))
            continue;
        // The call may schedule more calls and so move the list: take the
        // function out (a move never allocates, a copy may) and put a repeating
        // one back by index, which stays valid as the list only grows here.
        std::function<void()> call = std::move(calls_[index].call);
        if (calls_[index].repeats) {
            calls_[index].due += calls_[index].every;
        } else {
            calls_[index].cancelled = true;
        }
        // A repeating call that failed stays scheduled.
        Guarded([&] { return "SCHEDULER: \"" + calls_[index].name + "\""; }, call);
        if (calls_[index].repeats)
            calls_[index].call = std::move(call);
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [this](const Call& call) { return !Live(call); }),
                 calls_.end());
}

}  // namespace engine
