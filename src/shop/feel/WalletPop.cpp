#include "shop/feel/WalletPop.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/Scene.h"

namespace shopfloor::shop {

void WalletPop::Start() {
    if (wallet)
        last_ = wallet->MyMoney();
}

void WalletPop::LateUpdate() {
    if (!wallet)
        return;
    const std::int64_t money = wallet->MyMoney();
    // A collection adds money every frame: each bounce runs its course, and
    // the next one starts with the money that came meanwhile.
    if (money > last_ && age_ >= duration)
        age_ = 0;
    last_ = money;
    age_ += scene().time.unscaledDeltaTime;
    const float t = std::min(age_ / duration, 1.0f);
    const float scale = t < 1 ? 1 + swell * std::sin(glm::pi<float>() * t) : 1.0f;
    for (const auto& part : parts) {
        if (part)
            part->transform().SetLocalScale(glm::vec3(scale));
    }
}

}  // namespace shopfloor::shop
