/*
 * Finds events by comparing the shop with what was seen the frame before. Start records the staff
 * count, tutorial flags and zone payments as the baseline. The desk count starts at zero instead,
 * so restored desks pass through Update as well and PaidThisRun sorts them out.
 */
#include "shop/rules/ShopAnalytics.h"

#include <string_view>

#include "analytics/AnalyticsManager.h"
#include "engine/PrefsStore.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"

namespace shopfloor::shop {
namespace {

constexpr const char* kTutorialSteps[] = {"lead1", "lead2", "lead3_2"};
// What a zone has been paid is saved under this prefix and its save string.
constexpr std::string_view kPaidPrefix = "currBuildValue_";

std::size_t DeskCount() {
    return CustomerManager::instance ? CustomerManager::instance->desks.size() : 0;
}

int StaffCount() {
    return engine::Prefs::GetInt("helpernum");
}

// Bit i stands for kTutorialSteps[i]: "lead1" and "lead3_2" done give binary 101.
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
    for (const auto& [key, value] : engine::Prefs::store().Entries()) {
        if (key.starts_with(kPaidPrefix))
            paidAtStart_.emplace(key.substr(kPaidPrefix.size()), engine::Prefs::GetString(key));
    }
    staff_ = StaffCount();
    stepsDone_ = StepsDone();
}

void ShopAnalytics::Update() {
    // The counter moves past each desk whether or not it is reported, so each is looked at once.
    // Two desks found in one frame both report the same total.
    for (const std::size_t desks = DeskCount(); desks_ < desks; ++desks_) {
        const Desk* desk = CustomerManager::instance->desks[desks_].get();
        if (desk && PaidThisRun(desk->savestr)) {
            Report("desk_bought",
                   {{"desk", desk->GetTypes()}, {"desks", static_cast<std::int64_t>(desks)}});
        }
    }
    // Going from 1 to 3 sends one event with 3; a drop sends nothing and keeps the old mark.
    if (const int staff = StaffCount(); staff > staff_) {
        Report("staff_hired", {{"staff", static_cast<std::int64_t>(staff)}});
        staff_ = staff;
    }
    const unsigned steps = StepsDone();
    for (std::size_t i = 0; i < std::size(kTutorialSteps); ++i) {
        // Passes only flags set now and not before: 011 after 001 leaves 010, which is "lead2".
        if ((steps & ~stepsDone_) & (1u << i))
            Report("tutorial_step", {{"step", std::string(kTutorialSteps[i])}});
    }
    stepsDone_ = steps;
}

bool ShopAnalytics::PaidThisRun(const std::string& savestr) const {
    std::string key(kPaidPrefix);
    key.append(savestr);
    // A zone with no entry at the start counts as paid in this run; otherwise its saved text must
    // have changed.
    const auto before = paidAtStart_.find(savestr);
    return before == paidAtStart_.end() || engine::Prefs::GetString(key) != before->second;
}

void ShopAnalytics::Report(const char* name, EventProperties properties) {
    AnalyticsManager::TrackCustomEvent(name, std::move(properties), "design",
                                       std::vector{PellSDK::AnalyticsProvider::PellAnalytics});
}

}  // namespace shopfloor::shop
