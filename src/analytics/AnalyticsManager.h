#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsValue.h"
#include "analytics/PellSDK.h"

namespace shopfloor {

/// One event as the analytics layer received it; absent arguments stay absent.
struct AnalyticsEvent {
    enum class Kind { GameStarted, GameFinished, Custom };

    Kind kind = Kind::Custom;
    /// 1 for the first event of the run, counting on past dropped ones.
    std::int64_t sequence = 0;
    std::optional<std::string> levelNumber;
    /// Game finished only.
    bool levelComplete = false;
    float score = 0.0f;
    /// Custom events only.
    std::optional<std::string> eventName;
    std::optional<std::string> type;
    std::optional<std::vector<PellSDK::AnalyticsProvider>> analyticsProviders;
    std::optional<EventProperties> eventProperties;
};

/// The analytics layer of a desktop build: keeps the latest events in
/// order in memory and, when the app names an events file, appends each as
/// one JSON line there, so a run's events can be read after it ends. The
/// file stays bounded: when full it becomes the one older file (its name
/// with ".1") and a new one starts. Main thread only.
class AnalyticsManager {
public:
    AnalyticsManager() = delete;

    static constexpr std::size_t kDefaultCapacity = 512;
    /// Bytes an events file may hold before it is rotated.
    static constexpr std::uintmax_t kDefaultFileLimit = 1 << 20;

    static void TrackGameStarted(std::optional<std::string> levelNumber,
                                 std::optional<EventProperties> eventProperties);
    static void TrackGameFinished(bool levelComplete, float score,
                                  std::optional<std::string> levelNumber,
                                  std::optional<EventProperties> eventProperties);
    static void TrackCustomEvent(
        std::optional<std::string> eventName, std::optional<EventProperties> eventProperties,
        std::optional<std::string> type,
        std::optional<std::vector<PellSDK::AnalyticsProvider>> analyticsProviders);

    /// The kept events, oldest first.
    static const std::deque<AnalyticsEvent>& events();
    /// How many events are kept; older ones are dropped first. [Limits: >= 1;
    /// 0 keeps one]
    static void SetCapacity(std::size_t capacity);
    static std::size_t capacity();
    /// Appends every later event to `file` as one JSON line; an empty path
    /// writes none. A file that cannot be opened is reported once and the
    /// events stay in memory only.
    static void UseEventsFile(std::filesystem::path file);

    /// Bytes the events file may reach before it is rotated. [Limits: a
    /// limit below one line rotates at every event]
    static void SetEventsFileLimit(std::uintmax_t bytes);

    /// Back to the start of a run: no events, numbering from 1, the default
    /// capacity and file limit, and no events file.
    static void Reset();

private:
    static void Record(AnalyticsEvent event);
};

}  // namespace shopfloor
