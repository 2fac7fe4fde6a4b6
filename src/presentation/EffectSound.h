#pragma once
#include "engine/Component.h"
#include "presentation/OptionManager.h"

namespace shopfloor::shop {

/// Plays one of the options panel's effect sounds when its object appears,
/// the way an animation event would: a coin as collected money flies to the
/// wallet, a fanfare as a desk pops in.
class EffectSound : public engine::Component {
public:
    void (OptionManager::*sound)() = nullptr;

    void Start() override;
};

}  // namespace shopfloor::shop
