/*
 * Opens unpaid zones one at a time, in list order. OpenFirst picks the first, closes the other
 * unpaid ones and may return money held in them; it has to run once the zones are listed. Update
 * opens the next when the reference to the open zone has become null. How much a zone was paid is
 * read from the saved store each time.
 */
#include "shop/rules/ZoneOrder.h"

#include <algorithm>
#include <string>

#include "economy/GameManager.h"
#include "economy/MoneyAmount.h"
#include "economy/SaveManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "player/UnlockManager.h"

namespace shopfloor::shop {
namespace {

// Has to match the prefix ShopAnalytics searches for.
std::string PaidKey(const UnlockManager& zone) {
    return "currBuildValue_" + zone.savestr;
}

std::int64_t Paid(const UnlockManager& zone) {
    return ReadMoney(PaidKey(zone));
}

bool PaidInFull(const UnlockManager& zone) {
    return Paid(zone) >= zone.needVale;
}

}  // namespace

void ZoneOrder::OpenFirst() {
    open_ = FirstUnpaid();
    for (const auto& zone : zones) {
        // Zones already paid in full are left as they are.
        if (zone && zone.get() != open_.get() && !PaidInFull(*zone))
            zone->gameObject().SetActive(false);
    }
    GiveBackStrandedMoney();
}

void ZoneOrder::Update() {
    // A zone paid in full removes itself at once: the next one opens.
    if (!open_)
        open_ = FirstUnpaid();
}

// Also switches the found zone on, since OpenFirst may have closed it earlier.
UnlockManager* ZoneOrder::FirstUnpaid() {
    for (const auto& zone : zones) {
        if (zone && !PaidInFull(*zone)) {
            zone->gameObject().SetActive(true);
            return zone.get();
        }
    }
    return nullptr;
}

// Acts only when the open zone is out of reach. If 70 is still due and wallet and pile hold 30
// together, 50 paid into closed zones goes to the wallet.
void ZoneOrder::GiveBackStrandedMoney() {
    SaveManager* wallet = SaveManager::instance.get();
    if (!open_ || !wallet)
        return;
    std::int64_t inClosedZones = 0;
    for (const auto& zone : zones) {
        // One zone paid in full means a desk was bought, so nothing is given back.
        if (zone && PaidInFull(*zone))
            return;
        if (zone && zone.get() != open_.get())
            inClosedZones = SaturatingAdd(inClosedZones, std::max<std::int64_t>(Paid(*zone), 0));
    }
    const std::int64_t onPile = SaturatingMultiply(engine::Prefs::GetInt("cashh"), kBundleValue);
    // A damaged store may hold amounts below zero: they count as nothing.
    const std::int64_t have = std::max<std::int64_t>(SaturatingAdd(wallet->MyMoney(), onPile), 0);
    const std::int64_t rest = open_->needVale - std::max<std::int64_t>(Paid(*open_), 0);
    if (inClosedZones == 0 || have >= rest)
        return;
    // Out of the zones and into the wallet in one commit, whenever it falls.
    engine::Prefs::Batch refund;
    // Clears the same positive amounts that were summed above, so the sum must be taken first.
    for (const auto& zone : zones) {
        if (zone && zone.get() != open_.get() && Paid(*zone) > 0)
            WriteMoney(PaidKey(*zone), 0);
    }
    wallet->UpdateMoney(inClosedZones);
    engine::Log::Info(
        "SHOP: no desk bought and {} short of the \"{}\" zone: the {} paid into zones not yet "
        "for sale goes back to the wallet",
        rest - have, open_->savestr, inClosedZones);
}

}  // namespace shopfloor::shop
