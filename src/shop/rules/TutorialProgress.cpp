/*
 * Works out the tutorial's present goal each frame from the saved flags and the live shop, then
 * shows it through the guide's tips and arrows. NextGoal also completes steps as their conditions
 * are met. GoalPoint, ArrowHeight and ShowTip read the stored goal, so it has to be refreshed
 * before ShowGoal and PlaceArrows run. Start collects the zones, piles and staff zone once, and
 * later frames skip references that have become null.
 */
#include "shop/rules/TutorialProgress.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "economy/GameManager.h"
#include "economy/SaveManager.h"
#include "engine/PrefsStore.h"
#include "engine/RequiredPart.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "player/PickManager.h"
#include "player/PlayerController.h"
#include "player/UnlockManager.h"
#include "player/WareHouse.h"
#include "presentation/LearnManager.h"
#include "shop/scene/ShopLayout.h"

namespace shopfloor::shop {
namespace {

// The arrow bobs this many times a second.
constexpr float kBobsPerSecond = 1.2f;
constexpr float kTwoPi = 6.2831853f;

bool Done(const char* flag) {
    return engine::Prefs::GetInt(flag) >= 1;
}

// A missing player or missing hands count as carrying nothing.
bool Carrying() {
    const PlayerController* player = PlayerController::instance.get();
    const auto* hands = player ? player->GetComponent<PickManager>() : nullptr;
    return hands && hands->currentCount > 0;
}

/// Calls `visit` for every desk the shop has bought, in the order they were
/// registered, until it returns false. Asked every frame, so it builds no list.
template <class Visit>
void ForEachDesk(Visit visit) {
    if (!CustomerManager::instance)
        return;
    for (const auto& desk : CustomerManager::instance->desks) {
        // Null entries are skipped without a visit; only a visitor's false ends the walk.
        if (desk && !visit(*desk))
            return;
    }
}

// Counts visited desks rather than taking the list's size, so null entries do not count.
std::size_t DeskCount() {
    std::size_t count = 0;
    ForEachDesk([&](const Desk&) {
        ++count;
        return true;
    });
    return count;
}

const Desk* FirstDesk() {
    const Desk* first = nullptr;
    ForEachDesk([&](const Desk& desk) {
        first = &desk;
        // Stops the walk at once, so the earliest registered desk is kept.
        return false;
    });
    return first;
}

bool AnyDeskStocked() {
    bool stocked = false;
    ForEachDesk([&](const Desk& desk) {
        stocked = desk.curCount > 0;
        // Stopping at the first stocked desk matters: each visit overwrites `stocked`, and a later
        // empty desk would turn the answer back to false.
        return !stocked;
    });
    return stocked;
}

/// Asked every frame: the text is written only when its words change.
void SetTip(const engine::Ref<engine::GameObject>& tip, std::string text) {
    if (!tip)
        return;
    auto* label = tip->GetComponentInChildren<engine::Text>();
    if (label && label->text != text)
        label->text = std::move(text);
}

}  // namespace

LearnManager* TutorialProgress::guide() const {
    return GetComponent<LearnManager>();
}

void TutorialProgress::Start() {
    // The guide is looked up at each use; a missing one is said once, here.
    engine::FetchRequiredPart<LearnManager>(*this, {"TUTORIAL", "LearnManager", "shows no steps"});
    // The zones, piles and staff zone stand from the first frame on; paid
    // zones drop out of the list as they remove themselves.
    scene().ForEachObject([&](engine::GameObject& object) {
        if (auto* zone = object.GetComponent<UnlockManager>())
            zones_.emplace_back(*zone);
        if (auto* pile = object.GetComponent<WareHouse>())
            piles_.emplace_back(*pile);
    });
    if (engine::GameObject* staff = scene().FindWithTag("hr"))
        staffZone_ = staff->transform();
    // NextGoal switches the arrow only in the call that completes "lead1", so a run that starts
    // with the flag set has to switch it here. Checking before NextGoal keeps the switch from
    // happening twice when that first call completes the step.
    if (Done("lead1") && guide())
        guide()->CahngeArrow();
    goal_ = NextGoal();
    ShowGoal();
    PlaceArrows();
}

void TutorialProgress::Update() {
    goal_ = NextGoal();
    ShowGoal();
    PlaceArrows();
}

// Falls through from stage to stage, so one call can complete several. With a desk built, boxes in
// hand and a device already on a desk, it writes "lead1" and "lead2" and returns a goal of the
// third stage.
TutorialGoal TutorialProgress::NextGoal() {
    if (Done("lead3_2"))
        return TutorialGoal::Done;
    const std::size_t desks = DeskCount();
    if (!Done("lead1")) {
        if (desks == 0)
            return TutorialGoal::BuyFirstDesk;
        if (!Carrying())
            return TutorialGoal::TakeBoxes;
        Complete("lead1");
        if (guide())
            guide()->CahngeArrow();
    }
    if (!Done("lead2")) {
        if (!AnyDeskStocked())
            return TutorialGoal::StockDesk;
        Complete("lead2");
    }
    // The third step: money that lay on the pile has been collected, then
    // the next zone bought, then a staff member hired.
    const bool moneyOnPile = GameManager::instance && !GameManager::instance->pile().empty();
    // Money seen on the pile last frame and gone now means it was collected; a second desk also
    // settles the step. Once true it stays true for this run. The line must read `moneyWaiting_`
    // before the next one overwrites it.
    moneyCollected_ = moneyCollected_ || (moneyWaiting_ && !moneyOnPile) || desks >= 2;
    moneyWaiting_ = moneyOnPile;
    // With one desk and an empty pile after a restart, this waits for a payment again, as the
    // collected mark is not saved.
    if (!moneyCollected_)
        return moneyOnPile ? TutorialGoal::CollectMoney : TutorialGoal::AwaitPayment;
    // With no zone for sale, this goal is passed over and hiring comes next.
    if (desks < 2 && CheapestZone())
        return TutorialGoal::BuyNextZone;
    if (engine::Prefs::GetInt("helpernum") < 1)
        return TutorialGoal::HireStaff;
    // Both halves at once: the guide would show its first stage again between them.
    engine::Prefs::SetInt("lead3_1", 1);
    Complete("lead3_2");
    return TutorialGoal::Done;
}

void TutorialProgress::Complete(const char* flag) {
    // The flag is stored before the guide is refreshed, because its stages follow the saved flags.
    engine::Prefs::SetInt(flag, 1);
    if (LearnManager* learn = guide())
        learn->UpdateLeadPart();
}

// With equal prices the earlier zone in the list wins, since only a strictly lower price replaces
// it.
const UnlockManager* TutorialProgress::CheapestZone() const {
    const UnlockManager* cheapest = nullptr;
    for (const auto& zone : zones_) {
        // Only a zone for sale counts: the later ones stay closed until then.
        if (zone && zone->gameObject().activeInHierarchy() &&
            (!cheapest || zone->needVale < cheapest->needVale))
            cheapest = zone.get();
    }
    return cheapest;
}

std::optional<glm::vec3> TutorialProgress::GoalPoint() const {
    switch (goal_) {
        case TutorialGoal::BuyFirstDesk:
        case TutorialGoal::BuyNextZone:
            // 2.5 towards -z is the middle of the zone's paying volume, the same offset ZoneStand
            // works out; the two have to stay equal for the arrow to mark the right spot.
            if (const UnlockManager* zone = CheapestZone())
                return zone->transform().position() + glm::vec3(0, 0, -2.5f);
            return std::nullopt;
        case TutorialGoal::TakeBoxes: {
            const Desk* desk = FirstDesk();
            // Looks for the pile whose kind matches the first desk, so the boxes picked up fit
            // that desk. Without a desk or a matching pile there is no point to show.
            for (const auto& pile : piles_) {
                if (pile && desk && pile->type == desk->type)
                    return pile->transform().position() + glm::vec3(0, 0, -2);
            }
            return std::nullopt;
        }
        case TutorialGoal::StockDesk: {
            // Points at the first desk, although stocking any desk completes the step.
            const Desk* desk = FirstDesk();
            if (!desk)
                return std::nullopt;
            return desk->transform().position() + glm::vec3(0, 0, -2);
        }
        case TutorialGoal::AwaitPayment:
            // The first register, where the customers will pay.
            if (GameManager::instance) {
                for (const auto& point : GameManager::instance->cashregisterPos) {
                    if (point)
                        return point->position();
                }
            }
            return std::nullopt;
        case TutorialGoal::CollectMoney:
            if (GameManager::instance && GameManager::instance->mopos)
                return GameManager::instance->mopos->position();
            return std::nullopt;
        case TutorialGoal::HireStaff:
            if (staffZone_)
                return staffZone_->position();
            return std::nullopt;
        case TutorialGoal::Done:
            break;
    }
    return std::nullopt;
}

float TutorialProgress::ArrowHeight() const {
    const bool zone = goal_ == TutorialGoal::BuyFirstDesk || goal_ == TutorialGoal::BuyNextZone;
    return zone ? kZoneArrowHeight : kArrowHeight;
}

void TutorialProgress::ShowGoal() {
    LearnManager* learn = guide();
    if (!learn)
        return;
    // Comes before the early return because prices and missing amounts can change while the goal
    // stays the same.
    ShowTip(*learn);
    // `shown_` starts without a value, so the first call always gets past this, even when the
    // tutorial is already done.
    if (shown_ == goal_)
        return;
    shown_ = goal_;
    if (goal_ == TutorialGoal::Done) {
        // The guide is over: its arrows leave with its tips.
        for (const auto* arrow : {&learn->a1, &learn->a2}) {
            if (*arrow)
                (*arrow)->SetActive(false);
        }
    }
}

void TutorialProgress::ShowTip(LearnManager& learn) const {
    // Uses the same choice of zone as GoalPoint, so the price in the tip belongs to the zone under
    // the arrow.
    const UnlockManager* zone = CheapestZone();
    const std::string price = zone ? SaveManager::PriceText(zone->needVale, 1) : "";
    switch (goal_) {
        case TutorialGoal::BuyFirstDesk:
            SetTip(learn.t1, "Stand on the " + price + " zone to buy your first desk");
            break;
        case TutorialGoal::TakeBoxes:
            SetTip(learn.t1, "Pick up boxes at the stock pile");
            break;
        case TutorialGoal::AwaitPayment:
            SetTip(learn.t3, "Customers buy from your desk and pay at the register");
            break;
        case TutorialGoal::CollectMoney:
            SetTip(learn.t3, "Customers paid: walk onto the money to collect it");
            break;
        case TutorialGoal::BuyNextZone:
            SetTip(learn.t3, "Buy the next desk: stand on the " + price + " zone");
            break;
        case TutorialGoal::HireStaff:
            SetTip(learn.t3, HireTip());
            break;
        // Nothing is written for these two goals: the second stage's tip keeps the words it has.
        case TutorialGoal::StockDesk:
        case TutorialGoal::Done:
            break;
    }
}

// With a price of 500 and 320 in the wallet it asks for 180 more; with exactly 500 it already says
// to hire. Without a wallet or a next price the plain words are used.
std::string TutorialProgress::HireTip() {
    const SaveManager* wallet = SaveManager::instance.get();
    const std::optional<std::int64_t> price =
        wallet ? wallet->NextPrice(SaveManager::StaffPurchase::hire) : std::nullopt;
    // A price exists only when there is a wallet, so testing the price also covers the wallet
    // pointer.
    if (price && wallet->MyMoney() < *price) {
        return "Earn " + SaveManager::PriceText(*price - wallet->MyMoney(), 1) +
               " more, then hire staff on the blue mat";
    }
    return "Hire staff on the blue mat to run the shop";
}

void TutorialProgress::PlaceArrows() {
    LearnManager* learn = guide();
    const std::optional<glm::vec3> point = GoalPoint();
    // Without a point the arrows stay where they were last put.
    if (!learn || !point)
        return;
    // Unscaled time keeps the arrow bobbing when game time is slowed or stopped.
    const float time = static_cast<float>(scene().time.unscaledTime);
    // The sine swings the arrow 0.35 either way, so it moves between 2.85 and 3.55 over most goals
    // and between 0.65 and 1.35 over a zone.
    const float bob = kBobUnits * std::sin(time * kBobsPerSecond * kTwoPi);
    for (const auto* arrow : {&learn->a1, &learn->a2}) {
        // Only moves arrows that are switched on; which of them shows is left to the guide.
        if (*arrow && (*arrow)->activeSelf())
            (*arrow)->transform().SetPosition(*point + glm::vec3(0, ArrowHeight() + bob, 0));
    }
}

}  // namespace shopfloor::shop
