/*
 * Passes each report to AnalyticsManager, moving the arguments along unchanged. The shorter
 * overloads fill in what the caller left out, and nothing is stored or checked here.
 */
#include "analytics/PellSDK.h"

#include <utility>

#include "analytics/AnalyticsManager.h"

namespace shopfloor {

void PellSDK::OnGameStarted(std::optional<std::string> levelNumber) {
    // Absent, not empty, so the event's JSON line has no "properties" field at all.
    AnalyticsManager::TrackGameStarted(std::move(levelNumber), std::nullopt);
}

void PellSDK::OnGameStarted(std::optional<std::string> levelNumber,
                            std::optional<EventProperties> eventProperties) {
    AnalyticsManager::TrackGameStarted(std::move(levelNumber), std::move(eventProperties));
}

// With three arguments the nullopt can only mean the properties, so this goes through the overload
// without a level number and from there to the full one.
void PellSDK::OnGameFinished(float score) {
    OnGameFinished(true, score, std::nullopt);
}

void PellSDK::OnGameFinished(bool levelComplete, float score,
                             std::optional<EventProperties> eventProperties) {
    OnGameFinished(levelComplete, score, std::optional<std::string>(), std::move(eventProperties));
}

void PellSDK::OnGameFinished(bool levelComplete, float score,
                             std::optional<std::string> levelNumber,
                             std::optional<EventProperties> eventProperties) {
    AnalyticsManager::TrackGameFinished(levelComplete, score, std::move(levelNumber),
                                        std::move(eventProperties));
}

void PellSDK::TrackCustomEvent(std::optional<std::string> eventName,
                               std::optional<EventProperties> eventProperties,
                               std::optional<std::string> type,
                               std::optional<std::vector<AnalyticsProvider>> analyticsProviders) {
    AnalyticsManager::TrackCustomEvent(std::move(eventName), std::move(eventProperties),
                                       std::move(type), std::move(analyticsProviders));
}

// These names are written into the "providers" list of the events file, so changing one changes
// what readers of that file see.
std::string_view ProviderName(PellSDK::AnalyticsProvider provider) {
    switch (provider) {
        case PellSDK::AnalyticsProvider::PellAnalytics:
            return "PellAnalytics";
        case PellSDK::AnalyticsProvider::GameAnalytics:
            return "GameAnalytics";
    }
    // Reached only by a value outside the enum.
    return "unknown";
}

}  // namespace shopfloor
