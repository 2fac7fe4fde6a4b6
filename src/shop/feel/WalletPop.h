#pragma once
#include <cstdint>
#include <vector>

#include "economy/SaveManager.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace shopfloor::shop {

/// Makes the wallet's icon and amount bounce, a small quick swell and
/// settle, as money lands in the wallet: the amount stays readable all the
/// while, and a collection that adds money frame after frame bounces it
/// again and again rather than holding it swollen.
class WalletPop : public engine::Component {
public:
    engine::Ref<SaveManager> wallet;
    /// What pops: the wallet's icon and its amount.
    std::vector<engine::Ref<engine::GameObject>> parts;
    /// How much larger at the top of the pop, and how long the pop lasts.
    float swell = 0.15f;
    float duration = 0.22f;

    void Start() override;
    void LateUpdate() override;

private:
    std::int64_t last_ = 0;
    float age_ = 1e9f;
};

}  // namespace shopfloor::shop
