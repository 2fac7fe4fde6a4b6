#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Text.h"
#include "engine/Transform.h"

namespace shopfloor {

/// The wallet: the player's money (kept only in the store, as "Money"), its
/// short-number display, the first-start defaults, and the staff panel.
class SaveManager : public engine::Component {
public:
    static engine::Ref<SaveManager> instance;
    /// Units of the short-number format, by thousands.
    static const std::array<std::string, 9> symbol;

    engine::Ref<engine::Text> moneyText;
    /// The virtual-camera offset whose depth is kept in "zz".
    engine::Ref<engine::CameraOffset> offsets;
    /// The depths the camera may keep: a saved "zz" outside them (or not a
    /// number) is refused for the scene's own offset.
    float zzMin = -1000;
    float zzMax = 1000;

    engine::Ref<engine::Text> helperNumText;
    engine::Ref<engine::Text> helperSpeedText;
    engine::Ref<engine::Text> helperCarryText;
    engine::Ref<engine::Text> helperNumUpText;
    engine::Ref<engine::Text> helperSpeedUpText;
    engine::Ref<engine::Text> helperCarryUpText;
    /// Where staff members are created.
    engine::Ref<engine::Transform> heplerSpawn;
    engine::Prefab helper;

    void Awake() override;
    void Start() override;

    std::int64_t MyMoney() const;
    /// False when the wallet holds nothing.
    bool HaveMoney() const;
    /// Adds `num` (negative spends). A spend larger than the wallet is ignored.
    void UpdateMoney(std::int64_t num);
    void UpdateMoneyText();

    /// `num` in the short-number format: 1.5K, 2.3M, with `digit` decimal places at most.
    static std::string NumDispose(std::int64_t num, int digit);
    /// A price as the shop shows it: "$" and `num` in the short-number format.
    static std::string PriceText(std::int64_t num, int digit);
    /// `value` rounded to `digits` decimal places, halves upward, in float arithmetic.
    static float Round(float value, int digits);

    /// What the staff panel sells, in the order of its rows.
    enum class StaffPurchase { hire = 0, speed = 1, carry = 2 };
    /// The price of the next purchase of `what`; none once it is at the top level.
    std::optional<std::int64_t> NextPrice(StaffPurchase what) const;

    void HR_点击雇佣();
    void HR_点击升级速度();
    void HR_点击升级搬运();
    void SetHelperNum();
    void SetHelperSpeed();
    void SetHelperCarry();
    void UpdateHrPanel();
    /// Called when an unlock zone completes; the staff need nothing then.
    void UpdateAllHelpers() {}

private:
    /// Pays the next price of `what` and reports whether it could; a level at
    /// the top is never sold.
    bool Buy(StaffPurchase what);
    void RaiseLevel(const char* key);
    void SpawnHelper();
    void ShowPrice(engine::Text* text, std::int64_t cashbase, const char* key) const;
    engine::Routine 开始游戏产出已有员工();

    std::int64_t cashbase1 = 800;
    std::int64_t cashbase2 = 350;
    std::int64_t cashbase3 = 750;
};

}  // namespace shopfloor
