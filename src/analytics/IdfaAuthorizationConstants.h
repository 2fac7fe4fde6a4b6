#pragma once
#include <string_view>

namespace shopfloor {

/// The phone build's set-up for the tracking-authorisation request; nothing
/// reads these while the game runs.
struct IdfaAuthorizationConstants {
    /// The build symbol that switches the tracking-authorisation request on.
    static constexpr std::string_view AppTrackingTransparencySymbol = "PELL_ATT";
    /// The project folder of the iOS plug-in variant that makes the request.
    static constexpr std::string_view WithAttFolder = "Pell/Plugins/iOS/WithATT";
    /// What the phone shows when it asks the player to allow tracking.
    static constexpr std::string_view UserTrackingUsageDescription =
        "Your data may be used by our team and our partners for personalized advertising and "
        "analytics purposes.";
};

}  // namespace shopfloor
