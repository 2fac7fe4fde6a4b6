#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace shopfloor {

/// Money one bundle is worth, paid into the wallet as the pile is collected.
inline constexpr std::int64_t kBundleValue = 10;

class CustomerManager;
class EffectManagerFly;

/// The shop's manager: tuning values, the shared scene references, the
/// nearest-register search and the money pile.
class GameManager : public engine::Component {
public:
    static engine::Ref<GameManager> instance;

    /// Every customer gets the same look.
    bool 顾客相同样貌 = false;
    /// Seconds between two box transfers, and a device's flight onto or off a desk.
    /// [Limits: 0.01 <= value <= 0.3]
    float 放置速度 = 0.1f;
    /// Seconds of a box's flight from a stock pile into the hands. [Limits: 0.01 <= value <= 0.3]
    float 拿取速度 = 0.1f;
    /// Money bundles thrown for one payment. [Limits: 1 <= value <= 20]
    int 付款数量 = 5;
    /// Seconds a customer waits while buying.
    float 购买速度 = 1.0f;
    /// Seconds a customer waits while paying; the payment's bundles fly over it.
    float 付款速度 = 1.0f;
    engine::Ref<engine::Transform> infoParent;
    engine::Prefab moneyTemplate;
    /// Where money bundles land and lie: the money pile.
    engine::Ref<engine::Transform> mopos;
    engine::Ref<engine::Transform> leavepos;
    /// The award fly effect that shows collected money flying to the wallet.
    engine::Ref<EffectManagerFly> effectManagerFly;
    /// The interface point the icons of collected money fly to, and their parent.
    engine::Ref<engine::Transform> endtarhet;
    engine::Ref<engine::Transform> parentt;
    /// Scene parent of every money bundle on the pile.
    engine::Ref<engine::Transform> cashPool;
    /// The customer spawner; a completed unlock zone switches it on through here.
    engine::Ref<CustomerManager> customerManager;
    /// One point per cash register, in search order.
    std::vector<engine::Ref<engine::Transform>> cashregisterPos;
    /// Switched on 0.2 s after the manager is created.
    std::vector<engine::Ref<engine::Collider>> door;
    /// The developer's key: W drops a bundle that no payment made and "cashh"
    /// does not count. Off in play (the program's --debug switches it on),
    /// since such bundles leave the saved pile short of the real one.
    bool debugKeys = false;

    void Awake() override;
    void Update() override;

    /// The position of the register point nearest to `aipos` (all three axes
    /// count); (0, 0, 0) when none is nearer than 10000.
    glm::vec3 GetNearCashRegPos(const glm::vec3& aipos) const;
    void ShowColl();
    /// Throws this payment's bundles from `pos` onto the pile, spread over `t` seconds.
    void GiveCash(float t, const glm::vec3& pos);
    /// Collects the whole pile into the wallet, unless a collection is running.
    void GetAllCashToWallet();

    /// The bundles on the money pile, oldest first.
    const std::vector<engine::Ref<engine::GameObject>>& pile() const { return moneys; }

private:
    /// A bundle under `cashPool` at `position` with a random tilt, or null
    /// without a bundle template.
    engine::GameObject* NewBundle(const glm::vec3& position);
    glm::vec3 PilePosition() const;
    engine::Routine SpMo();
    engine::Routine FlyCash(float t, glm::vec3 pos, bool save);
    void ThrowAnim(engine::GameObject& money, const glm::vec3& ta);
    engine::Routine ShowRealFun();
    /// Hides `bundle` and flies its icon from its screen point to the wallet.
    void ShowCollected(engine::GameObject& bundle);

    std::vector<engine::Ref<engine::GameObject>> moneys;
    bool lockit = false;
};

}  // namespace shopfloor
