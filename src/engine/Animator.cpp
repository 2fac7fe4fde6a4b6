/*
 * Keeps bools and triggers in two separate name/value lists, so one name can exist in both.
 * Setters go through Slot, which creates a missing entry; plain queries go through Read, which
 * leaves the lists untouched. A trigger stays set until ResetTrigger or ConsumeTrigger clears it.
 */
#include "engine/Animator.h"

#include <algorithm>

namespace engine {
namespace {

using Params = std::vector<std::pair<std::string, bool>>;

bool& Slot(Params& params, std::string_view name) {
    auto it = std::find_if(params.begin(), params.end(),
                           [&](const auto& param) { return param.first == name; });
    if (it != params.end())
        return it->second;
    // The returned reference holds only until the next insertion, which may move the vector's
    // elements.
    return params.emplace_back(std::string(name), false).second;
}

bool Read(const Params& params, std::string_view name) {
    auto it = std::find_if(params.begin(), params.end(),
                           [&](const auto& param) { return param.first == name; });
    return it != params.end() && it->second;
}

}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
    Slot(bools_, name) = value;
}
bool Animator::GetBool(std::string_view name) const {
    return Read(bools_, name);
}
void Animator::SetTrigger(std::string_view name) {
    Slot(triggers_, name) = true;
}
void Animator::ResetTrigger(std::string_view name) {
    Slot(triggers_, name) = false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    return Read(triggers_, name);
}

bool Animator::ConsumeTrigger(std::string_view name) {
    bool& trigger = Slot(triggers_, name);
    // Copied before clearing, because trigger refers to the stored value itself.
    const bool wasSet = trigger;
    trigger = false;
    return wasSet;
}

}  // namespace engine
