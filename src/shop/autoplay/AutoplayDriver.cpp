#include "shop/autoplay/AutoplayDriver.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "economy/GameManager.h"
#include "economy/MoneyAmount.h"
#include "economy/SaveManager.h"
#include "engine/Button.h"
#include "engine/MathUtil.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "nav/NavMeshSystem.h"
#include "player/PickManager.h"
#include "player/PlayerController.h"
#include "player/UnlockManager.h"
#include "player/WareHouse.h"
#include "shop/looks/UnlockTemplates.h"

namespace shopfloor::shop {
namespace {

constexpr float kArrivedWithinUnits = 0.3f;
// Standing longer than this at a pile or desk means it has nothing more to give.
constexpr float kPatienceSeconds = 6;
// A walk that comes no closer for this long is planned again.
constexpr float kStuckSeconds = 1.0f;
// Seconds of stepping back from whatever stopped the figure.
constexpr float kBackOffSeconds = 0.35f;
// Money on the pile is worth the walk once it holds this many bundles.
constexpr std::size_t kFullPile = 40;
// Where the figure stands to take boxes: in front of the pallet, inside its volume.
constexpr glm::vec3 kPileStand{0, 0, -2.7f};

}  // namespace

void StartAutoplay(engine::Scene& scene) {
    scene.CreateObject("Autoplay").AddComponent<AutoplayDriver>();
}

void AutoplayDriver::Start() {
    // The shop's piles and staff zone stand from the start; look them up once.
    for (engine::GameObject* object : scene().FindObjectsWithTag("WareHouse")) {
        if (auto* pile = object->GetComponent<WareHouse>())
            piles_.emplace_back(*pile);
    }
    if (engine::GameObject* zone = scene().FindWithTag("hr"))
        staffZone_ = zone->transform();
}

PickManager* AutoplayDriver::Hands() const {
    return PlayerController::instance ? PlayerController::instance->GetComponent<PickManager>()
                                      : nullptr;
}

void AutoplayDriver::Update() {
    if (!PlayerController::instance)
        return;
    if (errand_ == Errand::None)
        ChooseErrand();
    if (errand_ == Errand::None || !Walk())
        return;
    standing_ += scene().time.deltaTime;
    if (Finished())
        Arrived();
}

void AutoplayDriver::Arrived() {
    // Boxes in hand go to the desk of their kind with the most room; when one
    // desk is full, the next one may still take them.
    const bool carrying = errand_ == Errand::Fetch || errand_ == Errand::Shelve;
    if (carrying && Carried(kind_) > 0) {
        if (Desk* desk = DeskToStock(kind_)) {
            Shelve(*desk);
            return;
        }
    }
    errand_ = Errand::None;
}

void AutoplayDriver::ChooseErrand() {
    if (ChoosePurchase() || ChooseCollect(false) || ChooseStocking())
        return;
    ChooseCollect(true);
}

std::int64_t AutoplayDriver::PileMoney() const {
    return GameManager::instance
               ? static_cast<std::int64_t>(GameManager::instance->pile().size()) * kBundleValue
               : 0;
}

AutoplayDriver::Purchase AutoplayDriver::CheapestPurchase() const {
    Purchase best;
    best.price = std::numeric_limits<std::int64_t>::max();
    scene().ForEachObject([&](engine::GameObject& object) {
        UnlockManager* zone = object.GetComponent<UnlockManager>();
        if (!zone || !object.activeInHierarchy())
            return;
        const std::int64_t rest = zone->needVale - ReadMoney("currBuildValue_" + zone->savestr);
        if (rest < best.price)
            best = {rest, *zone, -1};
    });
    std::int64_t bestWeighed = best.price;
    if (const SaveManager* wallet = SaveManager::instance.get()) {
        using What = SaveManager::StaffPurchase;
        // Better staff is worth something only once somebody is hired.
        const bool hired = engine::Prefs::GetInt("helpernum") > 0;
        for (What what : {What::hire, What::speed, What::carry}) {
            const std::optional<std::int64_t> price = wallet->NextPrice(what);
            if (!price || (what != What::hire && !hired))
                continue;
            // Desks bring customers and hands serve them; a faster or stronger
            // member only pays once desks and hands are short of nothing, so
            // a level waits for anything up to twice its price.
            const std::int64_t weighed = what == What::hire ? *price : 2 * *price;
            if (weighed < bestWeighed) {
                best = {*price, nullptr, static_cast<int>(what)};
                bestWeighed = weighed;
            }
        }
    }
    if (best.price == std::numeric_limits<std::int64_t>::max())
        best.price = 0;
    return best;
}

bool AutoplayDriver::ChoosePurchase() {
    const SaveManager* wallet = SaveManager::instance.get();
    const Purchase cheapest = CheapestPurchase();
    if (!wallet || cheapest.price <= 0 || wallet->MyMoney() < cheapest.price)
        return false;
    purchase_ = cheapest;
    if (cheapest.zone) {
        Begin(Errand::Unlock, ZoneStand(cheapest.zone->transform().position()));
        return true;
    }
    if (!staffZone_)
        return false;
    Begin(Errand::Staff, staffZone_->position());
    return true;
}

bool AutoplayDriver::ChooseCollect(bool anyAmount) {
    const GameManager* manager = GameManager::instance.get();
    if (!manager || manager->pile().empty() || !manager->mopos)
        return false;
    if (!anyAmount) {
        const Purchase cheapest = CheapestPurchase();
        const std::int64_t money = SaveManager::instance ? SaveManager::instance->MyMoney() : 0;
        const bool buys = cheapest.price > 0 && money + PileMoney() >= cheapest.price;
        if (!buys && manager->pile().size() < kFullPile)
            return false;
    }
    // Money is collected on stepping onto the pile, so step off it first.
    const glm::vec3 pile = manager->mopos->position();
    Begin(Errand::Collect, pile - glm::vec3(3, 0, 0));
    route_.clear();
    destination_ = pile;
    return true;
}

bool AutoplayDriver::ChooseStocking() {
    for (std::size_t tries = 0; tries < kDeviceKinds.size(); ++tries) {
        const DeviceKind kind = kDeviceKinds[nextKind_].kind;
        nextKind_ = (nextKind_ + 1) % static_cast<int>(kDeviceKinds.size());
        Desk* desk = DeskToStock(kind);
        WareHouse* pile = PileOf(kind);
        if (!desk || !pile)
            continue;
        kind_ = kind;
        if (Carried(kind) > 0) {
            Shelve(*desk);
        } else {
            Begin(Errand::Fetch, pile->transform().position() + kPileStand);
        }
        return true;
    }
    return false;
}

void AutoplayDriver::Shelve(Desk& desk) {
    desk_ = desk;
    Begin(Errand::Shelve, ZoneStand(desk.transform().position()));
}

Desk* AutoplayDriver::DeskToStock(DeviceKind kind) const {
    if (!CustomerManager::instance)
        return nullptr;
    Desk* best = nullptr;
    for (const auto& desk : CustomerManager::instance->desks) {
        if (desk && desk->type == kind && !desk->Full() &&
            (!best || desk->curCount < best->curCount))
            best = desk.get();
    }
    return best;
}

int AutoplayDriver::FreeSlots(DeviceKind kind) const {
    int free = 0;
    if (!CustomerManager::instance)
        return free;
    for (const auto& desk : CustomerManager::instance->desks) {
        if (desk && desk->type == kind)
            free += std::max(static_cast<int>(desk->putters.size()) - desk->curCount, 0);
    }
    return free;
}

WareHouse* AutoplayDriver::PileOf(DeviceKind kind) const {
    for (const auto& pile : piles_) {
        if (pile && pile->type == kind)
            return pile.get();
    }
    return nullptr;
}

int AutoplayDriver::Carried(DeviceKind kind) const {
    const PickManager* hands = Hands();
    if (!hands)
        return 0;
    switch (kind) {
        case DeviceKind::iphone:
            return static_cast<int>(hands->iphones.size());
        case DeviceKind::ipad:
            return static_cast<int>(hands->ipads.size());
        case DeviceKind::mac:
            return static_cast<int>(hands->macs.size());
    }
    return 0;
}

engine::Button* AutoplayDriver::PanelButton(int index) const {
    const PickManager* hands = Hands();
    if (!hands || !hands->hrPanel)
        return nullptr;
    int found = 0;
    engine::Button* button = nullptr;
    scene().ForEachObject([&](engine::GameObject& object) {
        engine::Button* candidate = object.GetComponent<engine::Button>();
        if (!button && candidate && object.transform().IsChildOf(hands->hrPanel->transform()) &&
            found++ == index)
            button = candidate;
    });
    return button;
}

void AutoplayDriver::Begin(Errand errand, glm::vec3 destination) {
    errand_ = errand;
    standing_ = 0;
    destination_ = destination;
    route_.clear();
    sinceProgress_ = 0;
    backingOff_ = 0;
    closest_ = std::numeric_limits<float>::max();
    waitingForPath_ = true;
    scene().input.QueueStopMove();
    scene().System<nav::NavMeshSystem>().RequestPath(
        PlayerController::instance->transform().position(), destination,
        engine::Ref<engine::Component>(this),
        [this](const nav::PathAnswer& answer) { OnPath(answer); });
}

void AutoplayDriver::OnPath(const nav::PathAnswer& answer) {
    waitingForPath_ = false;
    route_.clear();
    // A missing path goes straight. A figure brushing a desk stands just off
    // the mesh: its path starts at the nearest walkable spot, the way out.
    if (!answer.error)
        route_ = answer.points;
    // The money pile and the mats are walked onto, off the path's end when it falls short.
    route_.push_back(destination_);
}

bool AutoplayDriver::Walk() {
    if (waitingForPath_)
        return false;
    if (backingOff_ > 0) {
        // Off the corner that caught the figure, then plan the walk again from there.
        if ((backingOff_ -= scene().time.deltaTime) <= 0) {
            Begin(errand_, destination_);
            return false;
        }
        Steer(backWay_);
        return false;
    }
    if (route_.empty())
        return true;
    const glm::vec3 position = PlayerController::instance->transform().position();
    glm::vec3 to = route_.front() - position;
    to.y = 0;
    const float distance = glm::length(to);
    if (distance < kArrivedWithinUnits) {
        route_.erase(route_.begin());
        closest_ = std::numeric_limits<float>::max();
        if (route_.empty()) {
            scene().input.QueueStopMove();
            return true;
        }
        return false;
    }
    const glm::vec3 way = to / distance;
    if (distance < closest_ - 0.05f) {
        closest_ = distance;
        sinceProgress_ = 0;
    } else if ((sinceProgress_ += scene().time.deltaTime) > kStuckSeconds) {
        // Back away and to one side, each time the other side.
        side_ = -side_;
        backWay_ = glm::normalize(-way + side_ * glm::vec3(-way.z, 0, way.x));
        backingOff_ = kBackOffSeconds;
    }
    Steer(way);
    return false;
}

void AutoplayDriver::Steer(glm::vec3 way) {
    // Push the stick the way a player would, in the camera's view.
    const engine::Camera* camera = scene().mainCamera();
    const glm::vec3 right = camera ? camera->right() : glm::vec3(1, 0, 0);
    const glm::vec3 forward = camera ? camera->forward() : glm::vec3(0, 0, 1);
    const glm::vec3 flatRight = engine::math::Normalized({right.x, 0, right.z});
    const glm::vec3 flatForward = engine::math::Normalized({forward.x, 0, forward.z});
    scene().input.QueueMove({glm::dot(way, flatRight), glm::dot(way, flatForward)});
}

bool AutoplayDriver::Finished() {
    if (standing_ > kPatienceSeconds)
        return true;
    switch (errand_) {
        case Errand::Collect:
            return standing_ > 0.5f && GameManager::instance->pile().empty();
        case Errand::Unlock:
            return !purchase_.zone || !SaveManager::instance || !SaveManager::instance->HaveMoney();
        case Errand::Staff: {
            engine::Button* button = PanelButton(purchase_.button);
            if (!button || !button->isActiveAndEnabled())
                return false;
            button->Click();
            return true;
        }
        case Errand::Fetch: {
            const WareHouse* pile = PileOf(kind_);
            return Carried(kind_) >= FreeSlots(kind_) ||
                   (pile && pile->curItemCount == 0 && standing_ > 2);
        }
        case Errand::Shelve:
            return Carried(kind_) == 0 || !desk_ || desk_->Full();
        case Errand::None:
            break;
    }
    return true;
}

}  // namespace shopfloor::shop
