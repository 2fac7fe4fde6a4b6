#pragma once
#include <cstddef>
#include <map>
#include <string>

#include "analytics/AnalyticsValue.h"
#include "engine/Component.h"

namespace shopfloor::shop {

/// Reports what happens in the shop to the analytics layer as custom
/// events: "desk_bought" (the desk's kind and how many stand now),
/// "staff_hired" (the staff count) and "tutorial_step" (the flag done).
/// Watches the shop from frame to frame; what a restart restores is not
/// reported again: a desk counts as bought when its zone took money in this
/// run.
class ShopAnalytics : public engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    static void Report(const char* name, EventProperties properties);

    /// Whether a new desk's zone took money since the run started.
    bool PaidThisRun(const std::string& savestr) const;

    std::size_t desks_ = 0;
    // What each zone had been paid when the run started, by save string.
    std::map<std::string, std::string, std::less<>> paidAtStart_;
    int staff_ = 0;
    // The tutorial flags already done, in the order of `kTutorialSteps`.
    unsigned stepsDone_ = 0;
};

}  // namespace shopfloor::shop
