#pragma once
#include <cstdint>
#include <vector>

#include "economy/SaveManager.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace shopfloor::shop {

/// Makes the wallet's icon and amount pop, a quick swell and settle, each
/// time money lands in the wallet.
class WalletPop : public engine::Component {
public:
    engine::Ref<SaveManager> wallet;
    /// What pops: the wallet's icon and its amount.
    std::vector<engine::Ref<engine::GameObject>> parts;
    /// How much larger at the top of the pop, and how long the pop lasts.
    float swell = 0.3f;
    float duration = 0.22f;

    void Start() override;
    void LateUpdate() override;

private:
    std::int64_t last_ = 0;
    float age_ = 1e9f;
};

}  // namespace shopfloor::shop
