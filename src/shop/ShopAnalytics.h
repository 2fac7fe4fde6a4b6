#pragma once
#include <cstddef>

#include "analytics/AnalyticsValue.h"
#include "engine/Component.h"

namespace shopfloor::shop {

/// Reports what happens in the shop to the analytics layer as custom
/// events: "desk_bought" (the desk's kind and how many stand now),
/// "staff_hired" (the staff count) and "tutorial_step" (the flag done).
/// Watches the shop from frame to frame; what a restart restores is not
/// reported again.
class ShopAnalytics : public engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    static void Report(const char* name, EventProperties properties);

    std::size_t desks_ = 0;
    int staff_ = 0;
    // The tutorial flags already done, in the order of `kTutorialSteps`.
    unsigned stepsDone_ = 0;
};

}  // namespace shopfloor::shop
