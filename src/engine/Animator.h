#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace engine {

/// Parameters that drive a figure's animation: named bools, triggers and a
/// playback speed. The renderer reads them to pose the figure.
class Animator final : public Component {
public:
    Animator() : Component(DataOnly{}) {}
    float speed = 1;

    void SetBool(std::string_view name, bool value);
    /// False for a parameter never set.
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    /// Clears the trigger and tells whether it was set (the renderer fires it once).
    bool ConsumeTrigger(std::string_view name);

private:
    // A handful of parameters per figure: a flat list beats a map and never
    // allocates once every name was seen.
    std::vector<std::pair<std::string, bool>> bools_;
    std::vector<std::pair<std::string, bool>> triggers_;
};

}  // namespace engine
