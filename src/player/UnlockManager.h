#pragma once
#include <cstdint>
#include <string>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace shopfloor {

class SaveManager;
class UnlockUI;

/// An unlock zone: while the player stands in it, it drains the wallet in
/// small steps into its price, saved under "currBuildValue_" + `savestr`.
/// Paid in full, it builds its desk in its own place and removes itself.
class UnlockManager final : public engine::Component {
public:
    /// Names the zone's progress in the store and the contents of the desk it builds.
    std::string savestr;
    /// The price.
    std::int64_t needVale = 100;
    /// The price is paid in steps of `needVale` / `解锁次数`. [Limits: >= 1, <= `needVale`]
    int 解锁次数 = 10;
    /// Shown where the zone stood when it completes during play.
    engine::Prefab unlockEfx;
    /// What the zone builds; it carries a `Desk`.
    engine::Prefab desk;
    /// The floating widget, created under `uiTrans` before the first frame.
    engine::Prefab unlockuiTemplate;
    /// Switched off before the first frame.
    engine::Ref<engine::GameObject> blockcell;
    /// The interface root tagged "UIRoot2".
    engine::Ref<engine::Transform> uiTrans;
    /// The rest of the price, as of the player's entry or the last step.
    std::int64_t currentNeedValue = 0;
    /// The player stands in the zone.
    bool unlocking = false;
    engine::Ref<SaveManager> saveManager;
    /// Seconds between payment steps.
    float unSpeed = 0.05f;
    /// Seconds gathered towards the next step; kept while the player is away.
    float curUnSpeed = 0;
    /// The widget created from `unlockuiTemplate`.
    engine::Ref<UnlockUI> unlockUI;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    /// Builds the desk once the price is paid; `init` for the check before the first frame.
    void CheckIfUnlockOk(bool init);
    void UpdateGroundText();
    void ShakeCashAnim();
    /// The payment of one step out of a wallet holding `m`.
    std::int64_t StepPayment(std::int64_t m) const;
    void PopIn(engine::GameObject& built);
    void ShowEffect();
    std::string SaveKey() const { return "currBuildValue_" + savestr; }
    std::int64_t Paid() const;
    std::int64_t Rest() const;
};

}  // namespace shopfloor
