/*
 * Runs one errand at a time: Update picks one when idle, Walk turns the route into joystick input,
 * and once the figure has arrived, Finished decides from the shop's state when to let go. A fetch
 * leads straight into shelving the same kind; the other errands fall back to none, and the next
 * frame chooses afresh. Money comes before stocking, and stocking before unlocking. Piles are
 * looked up once in Start, while desks are searched for at each question, so one bought later is
 * found.
 */
#include "shop/AutoplayDriver.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "economy/GameManager.h"
#include "economy/SaveManager.h"
#include "engine/MathUtil.h"
#include "engine/Scene.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "player/PickManager.h"
#include "player/PlayerController.h"
#include "player/WareHouse.h"
#include "shop/ShopLayout.h"

namespace shopfloor::shop {
namespace {

constexpr float kArrived = 0.3f;
// Standing longer than this at a pile or desk means it has nothing more to give.
constexpr float kPatience = 6;

bool InDeskRow(float z) {
    return z > layout::kDeskRowNear && z < layout::kDeskRowFar;
}

// The comparison is strict, so on a tie the earlier aisle wins: x = 0 lies 4.5 from both and gives
// -4.5.
float NearestAisle(float x) {
    float best = layout::kAisles[0];
    for (float aisle : layout::kAisles) {
        if (std::abs(aisle - x) < std::abs(best - x))
            best = aisle;
    }
    return best;
}

/// Waypoints from `from` to `to` that go round the desk row through an aisle.
std::vector<glm::vec3> Route(glm::vec3 from, glm::vec3 to) {
    // The ends lie on different sides of the row's near edge, or one of them is inside the row.
    // From a pile stand at z 12 to a desk stand at z 1 the edge at 1.5 lies between, so that walk
    // takes an aisle.
    const bool crossesRow = (from.z < layout::kDeskRowNear) != (to.z < layout::kDeskRowNear) ||
                            InDeskRow(from.z) || InDeskRow(to.z);
    if (!crossesRow)
        return {to};
    const float aisle = NearestAisle((from.x + to.x) / 2);
    // Sideways to the aisle at the starting depth, straight through it, then sideways to the goal,
    // so each leg changes only x or only z.
    return {{aisle, 0, from.z}, {aisle, 0, to.z}, to};
}

}  // namespace

PickManager* AutoplayDriver::Hands() const {
    return PlayerController::instance ? PlayerController::instance->GetComponent<PickManager>()
                                      : nullptr;
}

Desk* AutoplayDriver::DeskOf(DeviceKind kind) const {
    if (!CustomerManager::instance)
        return nullptr;
    for (const auto& desk : CustomerManager::instance->desks) {
        if (desk && desk->type == kind)
            return desk.get();
    }
    return nullptr;
}

void AutoplayDriver::Start() {
    // The shop's piles stand from the start; look them up once, not every frame.
    for (engine::GameObject* object : scene().FindObjectsWithTag("WareHouse")) {
        if (auto* pile = object->GetComponent<WareHouse>())
            piles_.emplace_back(*pile);
    }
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

void AutoplayDriver::Update() {
    if (!PlayerController::instance)
        return;
    if (errand_ == Errand::None)
        ChooseErrand();
    // The choice can leave the errand at None when there is nothing to do, and the frame then ends
    // without input.
    if (errand_ == Errand::None || !Walk())
        return;
    // Walk returns true only with an empty route, so this clock measures standing and a long walk
    // uses up no patience.
    standing_ += scene().time.deltaTime;
    if (!Finished())
        return;
    if (errand_ == Errand::Fetch) {
        // kind_ stays as it was, so the boxes go to the desk they were fetched for, even when the
        // wait ended with fewer than wanted.
        Begin(Errand::Shelve, layout::DeskStand(kind_));
    } else {
        errand_ = Errand::None;
    }
}

void StartAutoplay(engine::Scene& scene) {
    scene.CreateObject("Autoplay").AddComponent<AutoplayDriver>();
}

void AutoplayDriver::ChooseErrand() {
    if (GameManager::instance && !GameManager::instance->pile().empty()) {
        // Money is collected on stepping onto the pile, so step off it first.
        const glm::vec3 approach = layout::kMoneyPile - glm::vec3(3, 0, 0);
        Begin(Errand::Collect, approach);
        // Appended after Begin, which replaces the whole route: the figure first reaches (6, 0,
        // -10) and then steps 3 units onto the pile.
        route_.push_back(layout::kMoneyPile);
        return;
    }
    if (!ChooseStocking())
        ChooseUnlock();
}

bool AutoplayDriver::ChooseStocking() {
    // Goes on from the kind after the last one tried, across calls, so the desks take turns and a
    // fast-selling one cannot starve the others. Each kind gets at most one try per call.
    for (std::size_t tries = 0; tries < kDeviceKinds.size(); ++tries) {
        const DeviceKind kind = kDeviceKinds[nextKind_].kind;
        nextKind_ = (nextKind_ + 1) % static_cast<int>(kDeviceKinds.size());
        Desk* desk = DeskOf(kind);
        if (!desk || desk->Full())
            continue;
        kind_ = kind;
        // Boxes of this kind already in hand skip the fetch.
        Begin(Carried(kind) > 0 ? Errand::Shelve : Errand::Fetch,
              Carried(kind) > 0 ? layout::DeskStand(kind) : layout::PileStand(kind));
        return true;
    }
    return false;
}

bool AutoplayDriver::ChooseUnlock() {
    // Desks are bought in order, while the wallet holds anything.
    if (!SaveManager::instance || !SaveManager::instance->HaveMoney())
        return false;
    for (const DeviceKindRow& row : kDeviceKinds) {
        const DeviceKind kind = row.kind;
        if (DeskOf(kind))
            continue;
        kind_ = kind;
        Begin(Errand::Unlock, layout::DeskStand(kind));
        return true;
    }
    return false;
}

// Needs a live PlayerController, which Update has checked before it chooses an errand.
void AutoplayDriver::Begin(Errand errand, glm::vec3 destination) {
    errand_ = errand;
    standing_ = 0;
    route_ = Route(PlayerController::instance->transform().position(), destination);
}

bool AutoplayDriver::Walk() {
    if (route_.empty())
        return true;
    const glm::vec3 position = PlayerController::instance->transform().position();
    glm::vec3 to = route_.front() - position;
    // Height is dropped, so a figure standing above or below the waypoint still arrives.
    to.y = 0;
    if (glm::length(to) < kArrived) {
        route_.erase(route_.begin());
        if (route_.empty()) {
            scene().input.QueueStopMove();
            return true;
        }
        // A waypoint on the way ends the frame without a new push; the next frame steers for the
        // one after it.
        return false;
    }
    // Push the stick the way a player would, in the camera's view.
    const engine::Camera* camera = scene().mainCamera();
    const glm::vec3 right = camera ? camera->right() : glm::vec3(1, 0, 0);
    const glm::vec3 forward = camera ? camera->forward() : glm::vec3(0, 0, 1);
    // On a camera tilted downwards the forward axis is shorter than 1 once laid flat, so both axes
    // are brought back to unit length; otherwise the forward part of the push would be too weak.
    const glm::vec3 flatRight = engine::math::Normalized({right.x, 0, right.z});
    const glm::vec3 flatForward = engine::math::Normalized({forward.x, 0, forward.z});
    // The length is at least kArrived here, so normalizing does not divide by zero.
    const glm::vec3 way = glm::normalize(to);
    scene().input.QueueMove({glm::dot(way, flatRight), glm::dot(way, flatForward)});
    return false;
}

bool AutoplayDriver::Finished() const {
    if (standing_ > kPatience)
        return true;
    switch (errand_) {
        case Errand::Collect:
            return standing_ > 0.5f && GameManager::instance->pile().empty();
        case Errand::Unlock:
            return DeskOf(kind_) || !SaveManager::instance || !SaveManager::instance->HaveMoney();
        case Errand::Fetch: {
            const Desk* desk = DeskOf(kind_);
            const WareHouse* pile = PileOf(kind_);
            // Counted afresh each frame from the desk's free places: 12 putters with 5 filled want
            // 7 boxes. Without a desk nothing is wanted and the fetch ends at once.
            const int wanted = desk ? static_cast<int>(desk->putters.size()) - desk->curCount : 0;
            // An empty pile ends the fetch only after 2 s of standing, which gives it time to be
            // filled again.
            return Carried(kind_) >= wanted || (pile && pile->curItemCount == 0 && standing_ > 2);
        }
        case Errand::Shelve: {
            const Desk* desk = DeskOf(kind_);
            return Carried(kind_) == 0 || !desk || desk->Full();
        }
        case Errand::None:
            break;
    }
    return true;
}

}  // namespace shopfloor::shop
