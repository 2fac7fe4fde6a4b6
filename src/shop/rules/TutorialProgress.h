#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace shopfloor {
class LearnManager;
class UnlockManager;
class WareHouse;
}  // namespace shopfloor

namespace shopfloor::shop {

/// What the guide asks the player to do next, in the order of play.
enum class TutorialGoal {
    BuyFirstDesk,
    TakeBoxes,
    StockDesk,
    AwaitPayment,
    CollectMoney,
    BuyNextZone,
    HireStaff,
    Done
};

/// Leads a new player through the shop and completes the tutorial's steps
/// as they play. Sits beside the shop's `LearnManager`, whose stages it
/// drives through the saved flags:
///
/// | stage (tip) | goals, in order                          | done when                  | writes |
/// |-------------|------------------------------------------|----------------------------|----------------------|
/// | first (t1)  | buy the first desk, take boxes           | boxes in hand, a desk built | "lead1"
/// | | second (t2) | stock the desk                           | a device on a desk          |
/// "lead2"             | | third (t3)  | collect the money, buy the next zone, hire staff | a staff
/// member hired | "lead3_1", "lead3_2" |
///
/// The goals inside a stage follow the game itself and are not saved: in
/// the third stage the player first waits for the customers to pay at the
/// register, and is asked to collect only once money lies on the pile; the
/// hire tip says how much money is still missing while the wallet is short
/// of the hire's price. The first and third tips say the present goal; the guide's first arrow
/// floats over the goal during the first stage, its second arrow (after
/// `CahngeArrow`) from then on, and both leave once the guide is done.
class TutorialProgress : public engine::Component {
public:
    /// Height above the goal at which the arrow floats.
    static constexpr float kArrowHeight = 3.2f;
    /// Over a zone for sale the arrow hangs lower, under the zone's price widget.
    static constexpr float kZoneArrowHeight = 1.0f;
    /// How far the arrow bobs up and down from that height.
    static constexpr float kBobUnits = 0.35f;

    void Start() override;
    void Update() override;

    TutorialGoal goal() const { return goal_; }
    /// Where the present goal is on the floor; none once the guide is done.
    std::optional<glm::vec3> GoalPoint() const;
    /// How high over `GoalPoint` the arrow floats, bobbing aside.
    float ArrowHeight() const;

private:
    TutorialGoal NextGoal();
    /// Writes `flag` = 1 and refreshes the guide.
    void Complete(const char* flag);
    /// The zone for sale with the lowest price; null when all are paid.
    const UnlockManager* CheapestZone() const;
    void ShowGoal();
    /// Puts the present goal's words on its tip, as they are this frame.
    void ShowTip(LearnManager& learn) const;
    /// The hire's words: what to do, or how much to earn first.
    static std::string HireTip();
    void PlaceArrows();

    LearnManager* guide() const;

    std::vector<engine::Ref<UnlockManager>> zones_;
    std::vector<engine::Ref<WareHouse>> piles_;
    engine::Ref<engine::Transform> staffZone_;
    TutorialGoal goal_ = TutorialGoal::BuyFirstDesk;
    std::optional<TutorialGoal> shown_;
    bool moneyWaiting_ = false;
    bool moneyCollected_ = false;
};

}  // namespace shopfloor::shop
