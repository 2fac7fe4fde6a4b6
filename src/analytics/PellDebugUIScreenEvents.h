#pragma once
#include <vector>

#include "analytics/PellDebugUIScreen.h"
#include "analytics/PellSDK.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace shopfloor {

/// The debug panel's events screen: three buttons send test events through
/// the facade, and a line confirms each.
class PellDebugUIScreenEvents : public PellDebugUIScreen {
public:
    /// Where the confirmation is shown.
    engine::Ref<engine::Text> message;
    /// The back ends the custom test event goes to.
    std::vector<PellSDK::AnalyticsProvider> analyticsProviders;

    /// Clears the last confirmation.
    void UpdateInfo() override;

    void SendStartEvent();
    void SendFinishEvent();
    void SendCustomEvent();
};

}  // namespace shopfloor
