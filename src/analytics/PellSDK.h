#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsValue.h"

namespace shopfloor {

/// The publisher kit's public face: a game reports the start and end of a
/// game and custom events here, and each call goes straight on to the
/// analytics layer (`AnalyticsManager`) with its arguments as passed.
class PellSDK {
public:
    PellSDK() = delete;

    static constexpr std::string_view Version = "1.0.6";
    static inline std::string token;

    enum class AnalyticsProvider { PellAnalytics = 0, GameAnalytics = 1 };

    /// A started game, without properties.
    static void OnGameStarted(std::optional<std::string> levelNumber);
    static void OnGameStarted(std::optional<std::string> levelNumber,
                              std::optional<EventProperties> eventProperties);

    /// A completed game with `score`, without level number or properties.
    static void OnGameFinished(float score);
    /// A finished game without level number.
    static void OnGameFinished(bool levelComplete, float score,
                               std::optional<EventProperties> eventProperties);
    static void OnGameFinished(bool levelComplete, float score,
                               std::optional<std::string> levelNumber,
                               std::optional<EventProperties> eventProperties);

    static void TrackCustomEvent(std::optional<std::string> eventName,
                                 std::optional<EventProperties> eventProperties,
                                 std::optional<std::string> type,
                                 std::optional<std::vector<AnalyticsProvider>> analyticsProviders);
};

/// The member's name, "PellAnalytics" or "GameAnalytics".
std::string_view ProviderName(PellSDK::AnalyticsProvider provider);

}  // namespace shopfloor
