/*
 * Polls the shop each frame and moves the tutorial on by at most one step, in fixed order.
 * Finished steps live as preference flags, while moneyWaiting_ exists only in memory and carries
 * the pile's state from one frame to the next.
 */
#include "shop/TutorialProgress.h"

#include "economy/GameManager.h"
#include "engine/PrefsStore.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "player/PickManager.h"
#include "player/PlayerController.h"
#include "presentation/LearnManager.h"

namespace shopfloor::shop {
namespace {

bool Done(const char* flag) {
    return engine::Prefs::GetInt(flag) >= 1;
}

bool Carrying() {
    const PlayerController* player = PlayerController::instance.get();
    const auto* hands = player ? player->GetComponent<PickManager>() : nullptr;
    return hands && hands->currentCount > 0;
}

bool AnyDeskStocked() {
    if (!CustomerManager::instance)
        return false;
    // Entries may be null and are skipped.
    for (const auto& desk : CustomerManager::instance->desks) {
        if (desk && desk->curCount > 0)
            return true;
    }
    return false;
}

}  // namespace

void TutorialProgress::Update() {
    if (!Done("lead1")) {
        if (Carrying())
            Complete("lead1");
        return;
    }
    if (!Done("lead2")) {
        if (AnyDeskStocked())
            Complete("lead2");
        return;
    }
    if (Done("lead3_2") || !GameManager::instance)
        return;
    // The third step ends when money that lay on the pile has been collected.
    const bool moneyOnPile = !GameManager::instance->pile().empty();
    // Needs a change from filled to empty, so a pile that was empty from the start completes
    // nothing.
    if (moneyWaiting_ && !moneyOnPile) {
        // Both halves at once: the guide would show its first stage again
        // between them.
        engine::Prefs::SetInt("lead3_1", 1);
        Complete("lead3_2");
    }
    // Updated after the test, which needs the previous frame's value.
    moneyWaiting_ = moneyOnPile;
}

void TutorialProgress::Complete(const char* flag) {
    engine::Prefs::SetInt(flag, 1);
    // The flag is written before the guide refreshes; without a guide the step still counts.
    if (auto* guide = GetComponent<LearnManager>())
        guide->UpdateLeadPart();
}

}  // namespace shopfloor::shop
