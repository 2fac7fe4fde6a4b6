/*
 * Finds events by comparing the shop's counts with the ones last noted, so no other code has to
 * announce them. Start notes the first counts, and what it finds there is not reported.
 */
#include "shop/ShopAnalytics.h"

#include "analytics/AnalyticsManager.h"
#include "engine/PrefsStore.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"

namespace shopfloor::shop {
namespace {

constexpr const char* kTutorialSteps[] = {"lead1", "lead2", "lead3_2"};

std::size_t DeskCount() {
    return CustomerManager::instance ? CustomerManager::instance->desks.size() : 0;
}

int StaffCount() {
    return engine::Prefs::GetInt("helpernum");
}

// Bit i stands for step i of the table: the first two done give 3.
unsigned StepsDone() {
    unsigned done = 0;
    for (std::size_t i = 0; i < std::size(kTutorialSteps); ++i) {
        if (engine::Prefs::GetInt(kTutorialSteps[i]) >= 1)
            done |= 1u << i;
    }
    return done;
}

}  // namespace

void ShopAnalytics::Start() {
    desks_ = DeskCount();
    staff_ = StaffCount();
    stepsDone_ = StepsDone();
}

void ShopAnalytics::Update() {
    // Two desks added within one frame make a single event that names the last one and carries the
    // new total. A falling count changes nothing, so the highest count stays the mark to beat.
    if (const std::size_t desks = DeskCount(); desks > desks_) {
        const auto& newest = CustomerManager::instance->desks.back();
        Report("desk_bought", {{"desk", newest ? newest->GetTypes() : std::string("unknown")},
                               {"desks", static_cast<std::int64_t>(desks)}});
        desks_ = desks;
    }
    if (const int staff = StaffCount(); staff > staff_) {
        Report("staff_hired", {{"staff", static_cast<std::int64_t>(staff)}});
        staff_ = staff;
    }
    const unsigned steps = StepsDone();
    for (std::size_t i = 0; i < std::size(kTutorialSteps); ++i) {
        // Picks the bits set now but not before: going from 1 to 3 leaves 2, so only the second
        // step is reported.
        if ((steps & ~stepsDone_) & (1u << i))
            Report("tutorial_step", {{"step", std::string(kTutorialSteps[i])}});
    }
    stepsDone_ = steps;
}

void ShopAnalytics::Report(const char* name, EventProperties properties) {
    AnalyticsManager::TrackCustomEvent(name, std::move(properties), "design",
                                       std::vector{PellSDK::AnalyticsProvider::PellAnalytics});
}

}  // namespace shopfloor::shop
