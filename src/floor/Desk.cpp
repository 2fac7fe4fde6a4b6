/*
 * Keeps a desk's stock in slot states, a count in memory and a saved count. Stocking finds an
 * empty slot, throws the device at it and starts a timed routine that swaps the flying device for
 * a standing model. Selling works on a slot that an earlier stocked-slot search has reserved, and
 * throws its model to the customer. The searches share randCount, so a placement must read it
 * before another search overwrites it.
 */
#include "floor/Desk.h"

#include "economy/GameManager.h"
#include "economy/SavedCounter.h"
#include "economy/ThrowArc.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "floor/CustomerManager.h"

namespace shopfloor {

void Desk::Init(const std::string& saves) {
    // The flight time and the save string must be set before the restore loop: placements use the
    // first, the counter key the second.
    if (GameManager::instance)
        flyspeed = GameManager::instance->放置速度;
    savestr = saves;
    if (!engine::Prefs::HasKey(SavedCountKey()))
        engine::Prefs::SetInt(SavedCountKey(), 0);
    if (CustomerManager::instance)
        CustomerManager::instance->UpdateAllDesks(*this);
    // A saved count above the number of slots fills every slot; copies for
    // the surplus would only lie about, so none are made.
    for (int i = 0; i < engine::Prefs::GetInt(SavedCountKey()) && !Full(); ++i) {
        if (engine::GameObject* copy = scene().Instantiate(realDeviceTemplate)) {
            // Passing false leaves the saved count alone. The loop rereads that count each round,
            // so with 3 saved and 6 slots, counting again would fill the whole desk.
            PutOnDesk(*copy, false);
        }
    }
}

bool Desk::Full() const {
    return curCount >= static_cast<int>(putters.size());
}

void Desk::PutOnDesk(engine::GameObject& device, bool saveit) {
    if (Full())
        return;
    device.transform().SetParent(realpos.get(), true);
    Putter* slot = GetAskedPutPos();
    if (!slot)
        return;
    ThrowAnim(device, slot->transform().position());
    // randCount still holds the index just found; the routine needs it to look the slot up again
    // after the flight.
    StartRoutine(PutOneDevice(slot, randCount, flyspeed, device));
    if (saveit)
        AddToCounter(SavedCountKey(), +1);
    curCount += 1;
}

Putter* Desk::GetAskedPutPos() {
    for (std::size_t i = 0; i < putters.size(); ++i) {
        if (putters[i] && putters[i]->state == Putter::State::空) {
            randCount = static_cast<int>(i);
            return putters[i].get();
        }
    }
    return nullptr;
}

Putter* Desk::GetAskedPutPos(bool empty) {
    if (empty)
        return WaitingSlot();
    for (std::size_t i = 0; i < putters.size(); ++i) {
        if (putters[i] && putters[i]->state == Putter::State::在架) {
            randCount = static_cast<int>(i);
            // Leaving the stocked state here keeps the next search from giving this slot to a
            // second customer.
            putters[i]->SetState(2);
            return putters[i].get();
        }
    }
    return nullptr;
}

Putter* Desk::WaitingSlot() {
    // Never-stocked empty slots first, then reserved ones, then sold-out ones.
    std::vector<Putter*> groups[3];
    for (const auto& slot : putters) {
        if (!slot)
            continue;
        if (slot->state == Putter::State::空 && slot->没有人)
            groups[0].push_back(slot.get());
        if (slot->state == Putter::State::准备卖出)
            groups[1].push_back(slot.get());
        if (slot->state == Putter::State::空 && !slot->没有人)
            groups[2].push_back(slot.get());
    }
    // Picks at random within the first group that has any slot: with sizes 0, 2 and 1, one of the
    // two reserved slots. Nothing is marked, so several customers may get the same one.
    for (const auto& group : groups) {
        if (group.empty())
            continue;
        return group[scene().random.Int(0, static_cast<int>(group.size()) - 1)];
    }
    return nullptr;
}

engine::Routine Desk::PutOneDevice(engine::Ref<Putter> p, int index, float t,
                                   engine::Ref<engine::GameObject> flybox) {
    if (p)
        p->SetState(3);
    co_await engine::Wait(t);
    if (flybox)
        scene().Destroy(*flybox);
    Putter* slot = index < static_cast<int>(putters.size()) ? putters[index].get() : nullptr;
    // A slot sold during the flight stays empty; one restocked during it
    // already got its model from the earlier flight.
    if (!slot || slot->state == Putter::State::空 || ModelOf(index))
        co_return;
    engine::GameObject* model = scene().Instantiate(realDeviceTemplate, &slot->transform());
    if (!model)
        co_return;
    model->transform().SetLocalEulerAngles({0, 0, 0});
    model->transform().SetLocalPosition({0, 0, 0});
    model->transform().SetLocalScale(glm::vec3(size));
    ModelOf(index) = model;
}

// Grows the list to the number of slots on demand; the returned reference holds only until the
// next growth.
engine::Ref<engine::GameObject>& Desk::ModelOf(int slot) {
    if (models_.size() < putters.size())
        models_.resize(putters.size());
    return models_[slot];
}

void Desk::ThrowAnim(engine::GameObject& device, const glm::vec3& ta) {
    auto& tweens = scene().System<engine::TweenSystem>();
    // The shrink lasts twice the flight: at flyspeed 0.1 a sold model lands after 0.1 s and is
    // destroyed at 0.2 s, while a placed device goes at 0.1 s, partway through shrinking.
    tweens.Scale(device, KindRow(type).flightScale, 2 * flyspeed);
    const glm::vec3 p1 = device.transform().position();
    engine::Transform* flying = &device.transform();
    // The tween is bound to the device, so it never runs once the device is gone.
    tweens
        .Float(device, 0, 1, flyspeed,
               [flying, p1, ta](float v) { flying->SetPosition(Throw(p1, ta, 3, v)); })
        .SetEase(engine::Ease::Linear);
}

void Desk::BuyOneDevice(int standIndex, const engine::Transform& customer) {
    if (standIndex < 0 || standIndex >= static_cast<int>(putters.size()))
        return;
    Putter* slot = putters[standIndex].get();
    // A repeated call for one sale stops here, because the first emptied the slot; the counts
    // change once.
    if (!slot || slot->state != Putter::State::准备卖出)
        return;
    curCount -= 1;
    sold += 1;
    AddToCounter(SavedCountKey(), -1);
    slot->state = Putter::State::空;
    // A sale quicker than the placement flight finds no model yet: nothing to throw.
    engine::GameObject* model = ModelOf(standIndex).get();
    // Cleared before the throw so that a restocked slot can get a new model while this one still
    // flies.
    ModelOf(standIndex) = nullptr;
    if (!model)
        return;
    ThrowAnim(*model, customer.position() + glm::vec3(0, 2, 0));
    scene().Destroy(*model, 2 * flyspeed);
}

}  // namespace shopfloor
