/*
 * Verifies that the analytics calls turn into the right recorded events. Calls on PellSDK, made
 * directly or through the buttons of the debug events screen, end up in the event list of
 * AnalyticsManager, where the tests read them back. That list is shared by the whole process, so
 * both fixtures reset it before and after each test. Much of the checking concerns optional
 * arguments: an absent value has to stay absent and not become an empty one.
 */
#include "analytics/PellSDK.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SceneFixture.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/PellDebugUIScreenEvents.h"
#include "engine/GameObject.h"

namespace {

using shopfloor::AnalyticsEvent;
using shopfloor::AnalyticsManager;
using shopfloor::EventProperties;
using shopfloor::PellSDK;
using Provider = shopfloor::PellSDK::AnalyticsProvider;
using Kind = shopfloor::AnalyticsEvent::Kind;

class PellSDKTest : public ::testing::Test {
protected:
    PellSDKTest() { AnalyticsManager::Reset(); }
    ~PellSDKTest() override { AnalyticsManager::Reset(); }

    // Returns a reference into the manager's list, so the event has to be read before the next
    // Reset or further event.
    static const AnalyticsEvent& OnlyEvent() {
        EXPECT_EQ(AnalyticsManager::events().size(), 1u);
        return AnalyticsManager::events().back();
    }
};

// The numeric values of the providers are pinned along with the constants, so reordering the
// enumeration fails here.
TEST_F(PellSDKTest, KitConstants) {
    EXPECT_EQ(PellSDK::Version, "1.0.6");
    EXPECT_EQ(PellSDK::token, "");
    EXPECT_EQ(static_cast<int>(Provider::PellAnalytics), 0);
    EXPECT_EQ(static_cast<int>(Provider::GameAnalytics), 1);
}

// The overload that takes only a score implies a completed level, which is why levelComplete is
// expected to be true without having been passed.
TEST_F(PellSDKTest, FinishedWithOnlyAScoreIsACompletedGameWithoutLevelOrProperties) {
    PellSDK::OnGameFinished(12.5f);
    const AnalyticsEvent& event = OnlyEvent();
    EXPECT_EQ(event.kind, Kind::GameFinished);
    EXPECT_TRUE(event.levelComplete);
    EXPECT_FLOAT_EQ(event.score, 12.5f);
    EXPECT_FALSE(event.levelNumber);
    EXPECT_FALSE(event.eventProperties);
}

TEST_F(PellSDKTest, StartedWithOnlyALevelHasNoProperties) {
    PellSDK::OnGameStarted("7");
    const AnalyticsEvent& event = OnlyEvent();
    EXPECT_EQ(event.kind, Kind::GameStarted);
    EXPECT_EQ(event.levelNumber, "7");
    EXPECT_FALSE(event.eventProperties);
}

// Each row pairs a call with the full event it should leave behind. For a started game the finish
// fields are expected at false and 0, their values when nothing sets them.
TEST_F(PellSDKTest, EveryOverloadPassesItsArgumentsOnAsGiven) {
    const EventProperties props{{"coins", std::int64_t{40}}, {"boss", true}};
    // Present but empty. Compared as an optional it differs from nullopt, so the third row catches
    // code that treats empty properties as missing.
    const EventProperties empty;
    struct Case {
        const char* name;
        std::function<void()> call;
        Kind kind;
        std::optional<std::string> level;
        bool levelComplete;
        float score;
        std::optional<EventProperties> properties;
    };
    // The lambdas capture the property maps by reference and run later in the loop, so the maps
    // must outlive the table.
    const Case cases[] = {
        {"started, no level", [] { PellSDK::OnGameStarted(std::nullopt); }, Kind::GameStarted,
         std::nullopt, false, 0.0f, std::nullopt},
        {"started with properties", [&] { PellSDK::OnGameStarted("3", props); }, Kind::GameStarted,
         "3", false, 0.0f, props},
        {"started with empty properties", [&] { PellSDK::OnGameStarted("3", empty); },
         Kind::GameStarted, "3", false, 0.0f, empty},
        {"finished without level", [&] { PellSDK::OnGameFinished(false, 4.0f, props); },
         Kind::GameFinished, std::nullopt, false, 4.0f, props},
        {"finished in full", [] { PellSDK::OnGameFinished(false, -2.0f, "9", std::nullopt); },
         Kind::GameFinished, "9", false, -2.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        // Without this the events of earlier rows would pile up and OnlyEvent would report more
        // than one.
        AnalyticsManager::Reset();
        c.call();
        const AnalyticsEvent& event = OnlyEvent();
        EXPECT_EQ(event.kind, c.kind) << c.name;
        EXPECT_EQ(event.levelNumber, c.level) << c.name;
        EXPECT_EQ(event.levelComplete, c.levelComplete) << c.name;
        EXPECT_FLOAT_EQ(event.score, c.score) << c.name;
        EXPECT_EQ(event.eventProperties, c.properties) << c.name;
    }
}

TEST_F(PellSDKTest, CustomEventKeepsNameTypeProvidersAndAbsentOnes) {
    PellSDK::TrackCustomEvent("shop_opened", EventProperties{{"desk", std::string("mac")}}, "ui",
                              std::vector{Provider::GameAnalytics});
    // With every argument absent an event is still recorded, and none of its optional fields may
    // be filled with a default.
    PellSDK::TrackCustomEvent(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(AnalyticsManager::events().size(), 2u);
    const AnalyticsEvent& full = AnalyticsManager::events()[0];
    EXPECT_EQ(full.kind, Kind::Custom);
    EXPECT_EQ(full.eventName, "shop_opened");
    EXPECT_EQ(full.type, "ui");
    EXPECT_EQ(full.analyticsProviders, std::vector{Provider::GameAnalytics});
    // The extra parentheses keep the comma inside the braces from being read as a separator
    // between macro arguments.
    EXPECT_EQ(full.eventProperties, (EventProperties{{"desk", std::string("mac")}}));
    const AnalyticsEvent& bare = AnalyticsManager::events()[1];
    // Fails as soon as any one of the four optional fields holds a value.
    EXPECT_FALSE(bare.eventName || bare.type || bare.analyticsProviders || bare.eventProperties);
}

// Puts the screen and its message text on one object and gives the screen both providers, in the
// order in which the custom event must carry them.
class PellEventsScreenTest : public testing_support::SceneFixture {
protected:
    PellEventsScreenTest() {
        AnalyticsManager::Reset();
        engine::GameObject& object = scene.CreateObject("events screen");
        message = &object.AddComponent<engine::Text>();
        screen = &object.AddComponent<shopfloor::PellDebugUIScreenEvents>();
        screen->message = message;
        screen->analyticsProviders = {Provider::PellAnalytics, Provider::GameAnalytics};
    }
    ~PellEventsScreenTest() override { AnalyticsManager::Reset(); }

    engine::Text* message = nullptr;
    shopfloor::PellDebugUIScreenEvents* screen = nullptr;
};

// Presses the three buttons in turn without a reset, so each confirmation has to replace the one
// before it and the list must hold the events in the order sent.
TEST_F(PellEventsScreenTest, EachTestEventIsSentAndConfirmed) {
    screen->SendStartEvent();
    EXPECT_EQ(message->text, "Start event sent successfully.");
    screen->SendFinishEvent();
    EXPECT_EQ(message->text, "Finish event sent successfully.");
    screen->SendCustomEvent();
    EXPECT_EQ(message->text, "Custom event sent successfully.");

    const auto& events = AnalyticsManager::events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::GameStarted);
    EXPECT_EQ(events[0].levelNumber, "(!)_START_EVENT_DEBUG_(!)");
    EXPECT_FALSE(events[0].eventProperties);

    EXPECT_EQ(events[1].kind, Kind::GameFinished);
    EXPECT_TRUE(events[1].levelComplete);
    // The finish event needs a score, and this conspicuous one is small enough for a float to hold
    // exactly.
    EXPECT_FLOAT_EQ(events[1].score, 999999.0f);
    EXPECT_EQ(events[1].levelNumber, "(!)_FINISH_EVENT_DEBUG_(!)");
    EXPECT_FALSE(events[1].eventProperties);

    EXPECT_EQ(events[2].kind, Kind::Custom);
    EXPECT_EQ(events[2].eventName, "(!)_CUSTOM_EVENT_DEBUG_(!)");
    EXPECT_FALSE(events[2].eventProperties);
    EXPECT_FALSE(events[2].type);
    // Only the custom event carries the screen's provider list; it must arrive complete and in
    // order.
    EXPECT_EQ(events[2].analyticsProviders,
              (std::vector{Provider::PellAnalytics, Provider::GameAnalytics}));

    // Refreshing the screen wipes the last confirmation, so an old success message does not
    // linger.
    screen->UpdateInfo();
    EXPECT_EQ(message->text, "");
}

}  // namespace
