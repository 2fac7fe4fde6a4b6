/*
 * Carries boxes in the hands and money bundles on the back. The trigger callbacks record which
 * desk or pile is in reach, and Update acts on that while the figure stands still, one box per
 * expired countdown, trying a put before a pick. handFlights_ runs parallel to alldevlist, and a
 * device of a known kind is also in that kind's list, so FlyToHand and PutOne must change these
 * together with currentCount. Update does not touch the back stack.
 */
#include "player/PickManager.h"

#include <algorithm>

#include "economy/GameManager.h"
#include "economy/SaveManager.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "floor/Desk.h"
#include "floor/Device.h"
#include "player/WareHouse.h"
#include "presentation/MultiHaptic.h"

namespace shopfloor {
namespace {

constexpr float kStackStep = 0.15f;

void SetStackIndex(engine::GameObject& device, int index) {
    if (auto* info = device.GetComponent<Device>())
        info->index = index;
}

int StackIndex(const engine::GameObject& device) {
    const auto* info = device.GetComponent<Device>();
    return info ? info->index : 0;
}

}  // namespace

void PickManager::Awake() {
    gameManager = GameManager::instance;
    saveManager = SaveManager::instance;
    // Both values are copied here once. A later change in the manager reaches the countdown at its
    // next reload, but this class does not refresh pickspeed.
    currentFillSpeed = gameManager ? gameManager->放置速度 : 0.1f;
    pickspeed = gameManager ? gameManager->拿取速度 : 0.1f;
}

void PickManager::OnTriggerStay(engine::Collider& other) {
    const engine::GameObject& zone = other.gameObject();
    if (zone.CompareTag("Desk")) {
        if (currentCount >= 1) {
            inputting = true;
            deskInRange = zone.GetComponent<Desk>();
        }
    } else if (zone.CompareTag("Money")) {
        deskInRange = zone.GetComponentInParent<Desk>();
    } else if (zone.CompareTag("WareHouse")) {
        inpicking = true;
        wareHouseInRange = zone.GetComponent<WareHouse>();
    } else if (zone.CompareTag("hr")) {
        if (!inHRing) {
            inHRing = true;
            if (saveManager)
                saveManager->UpdateHrPanel();
            ShowPanel(true);
        }
    }
}

void PickManager::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Cash") && GameManager::instance) {
        GameManager::instance->GetAllCashToWallet();
    }
}

void PickManager::OnTriggerExit(engine::Collider& other) {
    const engine::GameObject& zone = other.gameObject();
    if (zone.CompareTag("Desk")) {
        // Desk zones may overlap: if desk B was recorded before the figure left desk A, the exit
        // from A must not clear B.
        if (deskInRange && deskInRange.get() == zone.GetComponent<Desk>()) {
            deskInRange = nullptr;
            inputting = false;
        }
    } else if (zone.CompareTag("WareHouse")) {
        if (wareHouseInRange && wareHouseInRange.get() == zone.GetComponent<WareHouse>()) {
            wareHouseInRange = nullptr;
            inpicking = false;
        }
    } else if (zone.CompareTag("hr")) {
        inHRing = false;
        ShowPanel(false);
    }
}

void PickManager::ShowPanel(bool shown) {
    if (hrPanel)
        hrPanel->SetActive(shown);
}

bool PickManager::CountdownDone() {
    // The overshoot is dropped on reload, so one call yields at most one box. From 0.1 s with
    // frames of 0.03 s the value runs 0.07, 0.04, 0.01, -0.02, and the fourth call returns true.
    currentFillSpeed -= scene().time.deltaTime;
    if (currentFillSpeed > 0)
        return false;
    currentFillSpeed = gameManager ? gameManager->放置速度 : 0.1f;
    return true;
}

void PickManager::Update() {
    if (moveing)
        return;
    Desk* desk = deskInRange.get();
    // The countdown is asked last, so this branch uses up no time while nothing can be put. A
    // count of at least 1 also proves that the kind has a list and that it is not empty, which
    // PutOne relies on without checking.
    if (inputting && desk && GetCountByTyprStr(desk->GetTypes()) >= 1 && !desk->Full()) {
        if (CountdownDone())
            PutOne();
    }
    if (WareHouse* pile = wareHouseInRange.get(); pile && inpicking) {
        if (CountdownDone())
            FlyToHand(pile->PlayerCollectItm(), pile->GetTypes());
    }
}

void PickManager::PutOne() {
    Desk& desk = *deskInRange;
    auto* list = GetListByTypeStr(desk.GetTypes());
    engine::GameObject* dev = list->back().get();
    if (dev) {
        // The desk's flight takes over from the flight into the hands.
        scene().System<engine::TweenSystem>().KillTweensOf(*dev);
        desk.PutOnDesk(*dev, true);
        UpdateHeight(StackIndex(*dev));
    }
    // The position found in alldevlist also selects the entry in handFlights_, which is erased
    // first because erasing from alldevlist invalidates `at`.
    const auto at = std::find(alldevlist.begin(), alldevlist.end(), list->back());
    if (at != alldevlist.end()) {
        handFlights_.erase(handFlights_.begin() + (at - alldevlist.begin()));
        alldevlist.erase(at);
    }
    list->pop_back();
    currentCount -= 1;
    if (currentCount <= 0)
        hold = false;
    if (haptic)
        MultiHaptic::HapTic(2);
}

void PickManager::FlyToHand(engine::GameObject* itm, const std::string& types) {
    if (!itm)
        return;
    itm->transform().SetParent(handpos.get(), true);
    auto& tweens = scene().System<engine::TweenSystem>();
    tweens.LocalRotate(*itm, {0, scene().random.Float(-10, 10), 0}, pickspeed);
    const std::optional<DeviceKind> kind = KindFromName(types);
    tweens.Scale(*itm, KindRow(kind.value_or(DeviceKind::iphone)).handScale, pickspeed);
    // currentCount is still the number of boxes already held: with two in hand, the third flies to
    // 2 * 0.15 = 0.3. The same number becomes its stack index, so both uses must come before the
    // increment.
    engine::TweenHandle flight =
        tweens.LocalMove(*itm, {0, static_cast<float>(currentCount) * kStackStep, 0}, pickspeed);
    SetStackIndex(*itm, currentCount);
    hold = true;
    currentCount += 1;
    if (haptic)
        MultiHaptic::HapTic(2);
    alldevlist.emplace_back(itm);
    handFlights_.push_back(flight);
    if (auto* list = GetListByTypeStr(types))
        list->emplace_back(itm);
}

void PickManager::UpdateHeight(int idx) {
    // A negative index is raised to 0 first; converted to unsigned it would become huge and the
    // loop would not run.
    for (std::size_t i = std::max(idx, 0); i < alldevlist.size(); ++i) {
        engine::GameObject* device = alldevlist[i].get();
        if (!device)
            continue;
        handFlights_[i].Kill();
        const int index = StackIndex(*device) - 1;
        SetStackIndex(*device, index);
        device->transform().SetLocalPosition({0, static_cast<float>(index) * kStackStep, 0});
    }
}

int PickManager::GetCountByTyprStr(const std::string& typestr) {
    auto* list = GetListByTypeStr(typestr);
    return list ? static_cast<int>(list->size()) : 0;
}

std::vector<engine::Ref<engine::GameObject>>* PickManager::GetListByTypeStr(
    const std::string& typestr) {
    const std::optional<DeviceKind> kind = KindFromName(typestr);
    if (!kind)
        return nullptr;
    switch (*kind) {
        case DeviceKind::iphone:
            return &iphones;
        case DeviceKind::ipad:
            return &ipads;
        case DeviceKind::mac:
            return &macs;
    }
    return nullptr;
}

// Claims the next place in the back stack but leaves the local position to the caller: FlyToBack
// animates towards the returned slot, SpawnToBack sets it at once. With gao = 5 and rowHeight =
// 0.15, n = 7 gives level 7 % 5 = 2 and column 7 / 5 = 1, so the slot is (0, 0.3, -0.18).
glm::vec3 PickManager::TakeOnBack(engine::GameObject& itm, float rowHeight) {
    const int n = currentCountmoy;
    const int column = std::max(gao, 1);
    itm.transform().SetParent(backpos.get(), true);
    itm.transform().SetLocalEulerAngles({0, 90, 0});
    itm.transform().SetLocalScale(glm::vec3(1 / 2.3f));
    currentCountmoy += 1;
    moyCarryList.emplace_back(itm);
    return {0, static_cast<float>(n % column) * rowHeight, static_cast<float>(n / column) * -0.18f};
}

void PickManager::FlyToBack(engine::GameObject& itm) {
    // Read before TakeOnBack raises the count: the first bundle flies for 0.01 s, the tenth for
    // 0.1 s.
    const float duration = static_cast<float>(currentCountmoy + 1) * 0.01f;
    const glm::vec3 slot = TakeOnBack(itm, 0.15f);
    scene().System<engine::TweenSystem>().LocalMove(itm, slot, duration);
}

void PickManager::SpawnToBack() {
    engine::GameObject* bundle = scene().Instantiate(moneyTemplate);
    if (bundle)
        bundle->transform().SetLocalPosition(TakeOnBack(*bundle, 0.16f));
}

void PickManager::SpendOneMoney(int c) {
    // Asking for more than the stack holds just empties it, and a zero or negative `c` removes
    // nothing.
    for (int i = 0; i < c && !moyCarryList.empty(); ++i) {
        engine::Ref<engine::GameObject> bundle = moyCarryList.back();
        moyCarryList.pop_back();
        currentCountmoy -= 1;
        if (bundle)
            scene().Destroy(*bundle);
    }
}

}  // namespace shopfloor
