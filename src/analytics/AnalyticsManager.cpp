/*
 * Turns each tracked call into one AnalyticsEvent, numbers it, appends it to the events file if
 * one is set, and keeps it in a bounded queue. The Track functions only fill in an event and hand
 * it to Record, which does the file step before the queue step. All of them share one process-wide
 * State without a lock, so calls from two threads would race.
 */
#include "analytics/AnalyticsManager.h"

#include <chrono>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace shopfloor {

namespace {

// The member initialisers are the start-of-run values, which Reset restores by assigning a fresh
// State.
struct State {
    std::deque<AnalyticsEvent> events;
    std::size_t capacity = AnalyticsManager::kDefaultCapacity;
    std::int64_t lastSequence = 0;
    std::filesystem::path eventsFile;
    std::uintmax_t fileLimit = AnalyticsManager::kDefaultFileLimit;
    // Set by a failed append and cleared by UseEventsFile or Reset, so a bad path is logged once
    // and not at every event.
    bool fileFailed = false;
};

// Built on first use, so it is ready even for a call made during another file's static
// initialisation.
State& state() {
    static State shared;
    return shared;
}

std::string_view KindName(AnalyticsEvent::Kind kind) {
    switch (kind) {
        case AnalyticsEvent::Kind::GameStarted:
            return "game_started";
        case AnalyticsEvent::Kind::GameFinished:
            return "game_finished";
        case AnalyticsEvent::Kind::Custom:
            return "custom";
    }
    return "unknown";
}

nlohmann::json PropertiesJson(const EventProperties& properties) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : properties) {
        // clang 14 does not let a lambda capture a structured binding.
        nlohmann::json& field = object[key];
        // Each alternative keeps its own JSON type: the integer 5 is written as 5, the double 5 as
        // 5.0 and a bool as true or false.
        std::visit([&field](const auto& v) { field = v; }, value);
    }
    return object;
}

std::string JsonLine(const AnalyticsEvent& event) {
    using namespace std::chrono;
    nlohmann::json line;
    line["seq"] = event.sequence;
    // Wall-clock milliseconds, taken when the line is built. The clock can be set back during a
    // run, so order events by "seq".
    line["at"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    line["event"] = KindName(event.kind);
    if (event.eventName)
        line["name"] = *event.eventName;
    if (event.levelNumber)
        line["level"] = *event.levelNumber;
    // Written even when false or 0. On other kinds these fields hold only defaults, which would
    // read like a real result.
    if (event.kind == AnalyticsEvent::Kind::GameFinished) {
        line["levelComplete"] = event.levelComplete;
        line["score"] = event.score;
    }
    if (event.type)
        line["type"] = *event.type;
    // An empty list is written as [], while an absent one leaves the field out.
    if (event.analyticsProviders) {
        nlohmann::json providers = nlohmann::json::array();
        for (PellSDK::AnalyticsProvider provider : *event.analyticsProviders)
            providers.push_back(ProviderName(provider));
        line["providers"] = std::move(providers);
    }
    if (event.eventProperties)
        line["properties"] = PropertiesJson(*event.eventProperties);
    // Texts come from game code and may hold broken UTF-8; replace, never throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A file that would grow past the limit becomes the one older file (".1"),
// replacing the one before it, and the events start a new file.
void RotateIfFull(const State& s, std::size_t adding) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(s.eventsFile, error);
    // A missing file also sets the error, so the first event simply creates it. With a limit of
    // 1000 and 900 bytes on disk, a 100-byte line still fits and a 101-byte line rotates first.
    if (error || size + adding <= s.fileLimit)
        return;
    std::filesystem::path older = s.eventsFile;
    // Adds to the file name itself, so "analytics.jsonl" becomes "analytics.jsonl.1"; the /=
    // operator would name a file in a folder instead.
    older += ".1";
    std::filesystem::rename(s.eventsFile, older, error);
    if (error) {
        engine::Log::Warning("Analytics: cannot move the full '{}' aside ({}); it is emptied",
                             s.eventsFile.string(), error.message());
        std::ofstream(s.eventsFile, std::ios::trunc);
    }
}

void Append(State& s, const AnalyticsEvent& event) {
    if (s.eventsFile.empty() || s.fileFailed)
        return;
    const std::string line = JsonLine(event) + '\n';
    RotateIfFull(s, line.size());
    // Opened only after the rotation check, so the line goes to the current file and not to the
    // one just renamed.
    std::ofstream out(s.eventsFile, std::ios::app);
    if (out)
        out << line;
    if (!out) {
        engine::Log::Error("Analytics: cannot append to '{}'; events stay in memory only",
                           s.eventsFile.string());
        s.fileFailed = true;
    }
}

}  // namespace

void AnalyticsManager::TrackGameStarted(std::optional<std::string> levelNumber,
                                        std::optional<EventProperties> eventProperties) {
    AnalyticsEvent event;
    event.kind = AnalyticsEvent::Kind::GameStarted;
    event.levelNumber = std::move(levelNumber);
    event.eventProperties = std::move(eventProperties);
    Record(std::move(event));
}

void AnalyticsManager::TrackGameFinished(bool levelComplete, float score,
                                         std::optional<std::string> levelNumber,
                                         std::optional<EventProperties> eventProperties) {
    AnalyticsEvent event;
    event.kind = AnalyticsEvent::Kind::GameFinished;
    event.levelComplete = levelComplete;
    event.score = score;
    event.levelNumber = std::move(levelNumber);
    event.eventProperties = std::move(eventProperties);
    Record(std::move(event));
}

void AnalyticsManager::TrackCustomEvent(
    std::optional<std::string> eventName, std::optional<EventProperties> eventProperties,
    std::optional<std::string> type,
    std::optional<std::vector<PellSDK::AnalyticsProvider>> analyticsProviders) {
    AnalyticsEvent event;
    event.kind = AnalyticsEvent::Kind::Custom;
    event.eventName = std::move(eventName);
    event.eventProperties = std::move(eventProperties);
    event.type = std::move(type);
    event.analyticsProviders = std::move(analyticsProviders);
    Record(std::move(event));
}

// This is the live queue: later Track calls change it, so copy what must be kept.
const std::deque<AnalyticsEvent>& AnalyticsManager::events() {
    return state().events;
}

void AnalyticsManager::SetCapacity(std::size_t capacity) {
    State& s = state();
    // Record removes the front event when the size equals the capacity; with 0 it would do so on
    // an empty deque, which is undefined behaviour.
    if (capacity == 0) {
        engine::Log::Warning("Analytics: a capacity of 0 events keeps 1");
        capacity = 1;
    }
    s.capacity = capacity;
    while (s.events.size() > s.capacity)
        s.events.pop_front();
}

std::size_t AnalyticsManager::capacity() {
    return state().capacity;
}

// Nothing is opened or written here: the first later event does that, and events already in memory
// are not added. An existing file is continued, so its "seq" values can start again at 1 partway
// through.
void AnalyticsManager::UseEventsFile(std::filesystem::path file) {
    State& s = state();
    s.eventsFile = std::move(file);
    s.fileFailed = false;
}

void AnalyticsManager::SetEventsFileLimit(std::uintmax_t bytes) {
    state().fileLimit = bytes;
}

// The queue is replaced in place, so a reference from events() stays valid and reads empty. Files
// on disk are left alone.
void AnalyticsManager::Reset() {
    state() = State{};
}

void AnalyticsManager::Record(AnalyticsEvent event) {
    State& s = state();
    event.sequence = ++s.lastSequence;
    // Must come before the move below, which leaves the event's texts and properties unspecified.
    Append(s, event);
    // Testing for equality is enough because SetCapacity trims the queue at once. At a capacity of
    // 512, event 513 pushes out number 1 and leaves 2 to 513.
    if (s.events.size() == s.capacity)
        s.events.pop_front();
    s.events.push_back(std::move(event));
}

}  // namespace shopfloor
