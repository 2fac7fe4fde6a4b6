/*
 * Checks the analytics info screen and the settings it displays. The screen tests build a scene
 * with one text object per field, give the screen settings and app details, call UpdateInfo and
 * read back what the texts show. The advertising identifier arrives later, through a fake provider
 * that is registered for the whole class and therefore has to be withdrawn before the fixture is
 * gone. The settings tests write small JSON files into a temporary folder, load them, and count
 * log lines to tell silent loads from reported ones.
 */
#include "analytics/PellDebugUIScreenInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "analytics/PellSettings.h"
#include "engine/AdvertisingIdProvider.h"
#include "engine/GameObject.h"

namespace {

using shopfloor::PellDebugUIScreenInfo;
using shopfloor::PellSettings;

// Holds each request's answer until the test delivers it, as the main
// thread would a frame or more later.
class FakeAdvertisingIds : public engine::AdvertisingIdProvider {
public:
    // The callback is queued even when the return value says the service is unsupported, so a
    // screen that shows a result in that case got it from the return value and not from a
    // delivery.
    bool RequestAdvertisingIdentifierAsync(Answer answer) override {
        pending.push_back(std::move(answer));
        return supported;
    }
    // Delivers the same answer to each waiting request and then empties the queue. A callback must
    // not issue a new request from inside the loop, because growing the vector would invalidate
    // the iteration.
    void Answer(const std::string& id, bool trackingEnabled) {
        for (const auto& answer : pending)
            answer(id, trackingEnabled, trackingEnabled ? "" : "limit ad tracking");
        pending.clear();
    }

    bool supported = true;
    // Counts only the requests still waiting. After Answer it is zero, so a later zero shows that
    // no further request was made.
    int requests() const { return static_cast<int>(pending.size()); }
    std::vector<engine::AdvertisingIdProvider::Answer> pending;
};

class PellInfoScreenTest : public testing_support::SceneFixture {
protected:
    // The scene belongs to the base class and exists before the object reference is bound. The
    // screen pointer has to be set before Fields() is called, since that takes addresses inside
    // the screen.
    PellInfoScreenTest() : object(scene.CreateObject("info screen")) {
        PellDebugUIScreenInfo::UseAdvertisingIdProvider(&ids);
        screen = &object.AddComponent<PellDebugUIScreenInfo>();
        // Each field gets a text on an object of its own. These texts therefore do not go away
        // with the screen's object, and a test can still read them after destroying it.
        for (engine::Ref<engine::Text>* field : Fields()) {
            texts.push_back(&scene.CreateObject("text").AddComponent<engine::Text>());
            *field = texts.back();
        }
        // One text serves all three adjust fields, so a write through any of them would change the
        // sentence that the first test expects to find untouched.
        adjust = &scene.CreateObject("adjust").AddComponent<engine::Text>();
        adjust->text = "set in the scene";
        screen->adjustTitle = adjust;
        screen->adjustIosToken = adjust;
        screen->adjustAndroidToken = adjust;

        // The three secrets end in different digits (0001, 0002, 0003), so the masked text still
        // tells which key landed in which field.
        auto keys = std::make_shared<PellSettings>();
        keys->gaIosGameKey = "ios-game";
        keys->gaIosSecretKey = "ios-secret-0001";
        keys->gaAndroidGameKey = "android-game";
        keys->gaAndroidSecretKey = "droid-secret-0002";
        keys->facebookAppId = "fb-123";
        keys->appflyerDevKey = "devkey-0003";
        keys->appflyerIosAppId = "id42";
        screen->settings = keys;
        screen->appInfo = {"Shopfloor", "com.example.shopfloor", "0.1.0", "7.8.0",
                           "16.2",      "Unity@6.12.2"};
    }
    // The registered pointer refers to the ids member, which is destroyed right after this body.
    // Leaving it registered would hand the next user of the class a dangling provider.
    ~PellInfoScreenTest() override { PellDebugUIScreenInfo::UseAdvertisingIdProvider(nullptr); }

    // Returns pointers to the screen's own references, so the constructor can assign them in a
    // loop. The adjust fields are left out because they share a separate text. A new field needs
    // an entry here, or it stays without a text.
    std::vector<engine::Ref<engine::Text>*> Fields() {
        PellDebugUIScreenInfo& s = *screen;
        return {&s.appName,          &s.appBundleID,    &s.appVersion,       &s.gaTitle,
                &s.gaIosGameKey,     &s.gaIosSecretKey, &s.gaAndroidGameKey, &s.gaAndroidSecretKey,
                &s.fbTitle,          &s.fbAppID,        &s.appflyerTitle,    &s.appflyerDevKey,
                &s.appflyerIosAppId, &s.idfaTitle,      &s.idfaStatusTitle,  &s.idfaIDTitle,
                &s.idfaStatus,       &s.idfaID};
    }

    engine::GameObject& object;
    PellDebugUIScreenInfo* screen = nullptr;
    std::vector<engine::Text*> texts;
    engine::Text* adjust = nullptr;
    FakeAdvertisingIds ids;
};

TEST_F(PellInfoScreenTest, FillsIdentityKeysAndTitlesLeavingAdjustAsSet) {
    screen->UpdateInfo();
    EXPECT_EQ(screen->appName->text, "Shopfloor");
    EXPECT_EQ(screen->appBundleID->text, "com.example.shopfloor");
    EXPECT_EQ(screen->appVersion->text, "0.1.0");
    EXPECT_EQ(screen->gaTitle->text, "GameAnalytics - v. 7.8.0");
    EXPECT_EQ(screen->gaIosGameKey->text, "ios-game");
    EXPECT_EQ(screen->gaIosSecretKey->text, "••••0001");
    EXPECT_EQ(screen->gaAndroidGameKey->text, "android-game");
    EXPECT_EQ(screen->gaAndroidSecretKey->text, "••••0002");
    EXPECT_EQ(screen->fbTitle->text, "Facebook - v. 16.2");
    EXPECT_EQ(screen->fbAppID->text, "fb-123");
    EXPECT_EQ(screen->appflyerTitle->text, "Appflyer - v. 6.12.2");
    EXPECT_EQ(screen->appflyerDevKey->text, "••••0003");
    EXPECT_EQ(screen->appflyerIosAppId->text, "id42");
    // The leading spaces are part of the expected titles; trimming them in the screen would fail
    // here.
    EXPECT_EQ(screen->idfaTitle->text, " Google AAID");
    EXPECT_EQ(screen->idfaStatusTitle->text, "  AAID Status:");
    EXPECT_EQ(screen->idfaIDTitle->text, "  AAID:");
    EXPECT_EQ(adjust->text, "set in the scene");
}

// The version is the piece after the first "@", up to a second one if there is one: "a@b@c" gives
// "b". An absent or empty version drops the suffix altogether, while "Unity@" keeps " - v. " with
// nothing after it.
TEST_F(PellInfoScreenTest, AppflyerTitleFromTheAttributionVersion) {
    struct Case {
        std::optional<std::string> version;
        const char* title;
    };
    const Case cases[] = {
        {"Unity@6.12.2", "Appflyer - v. 6.12.2"},
        {"", "Appflyer"},
        {std::nullopt, "Appflyer"},
        // Without "@" the whole text is the version.
        {"6.12.2", "Appflyer - v. 6.12.2"},
        {"a@b@c", "Appflyer - v. b"},
        {"Unity@", "Appflyer - v. "},
    };
    // The same screen is refreshed for each case, so a title left over from the previous version
    // would show up as a failure.
    for (const Case& c : cases) {
        screen->appInfo.attributionSdkVersion = c.version;
        screen->UpdateInfo();
        EXPECT_EQ(screen->appflyerTitle->text, c.title) << c.version.value_or("(absent)");
    }
}

// The expected tail is half of the characters, at most four: "x" shows none, "abcd" shows two, and
// eight or more show four. The four dots do not vary with the length, so they give no hint of it.
// The Cyrillic case counts characters, not bytes: its four visible letters take eight bytes in
// UTF-8.
TEST_F(PellInfoScreenTest, SecretsAreNeverShownInTheClear) {
    struct Case {
        const char* secret;
        const char* shown;
    };
    const Case cases[] = {
        {"", ""},
        {"x", "••••"},
        {"abcd", "••••cd"},
        {"abcdefgh", "••••efgh"},
        {"0123456789abcdef0123456789abcdef", "••••cdef"},
        // A multi-byte character is shown whole or not at all.
        {"ключ-секрет", "••••крет"},
    };
    for (const Case& c : cases) {
        auto keys = std::make_shared<PellSettings>();
        keys->gaIosSecretKey = keys->gaAndroidSecretKey = keys->appflyerDevKey = c.secret;
        screen->settings = keys;
        screen->UpdateInfo();
        for (const engine::Ref<engine::Text>& text :
             {screen->gaIosSecretKey, screen->gaAndroidSecretKey, screen->appflyerDevKey}) {
            EXPECT_EQ(text->text, c.shown) << c.secret;
            // Searching for an empty string succeeds at position 0, so the check for the secret
            // itself makes sense only for non-empty ones.
            if (*c.secret) {
                EXPECT_EQ(text->text.find(c.secret), std::string::npos) << c.secret;
            }
        }
    }
}

// An identifier is delivered together with the refusal, and the screen must show "Not determined"
// in its place. Clearing the texts before the next refreshes proves that the outcome is remembered
// and written again without another request.
TEST_F(PellInfoScreenTest, TrackingDisabledShowsDeniedAndIsNotAskedAgain) {
    screen->UpdateInfo();
    ASSERT_EQ(ids.requests(), 1);
    ids.Answer("0000-1111", false);
    EXPECT_EQ(screen->idfaStatus->text, "Denied");
    EXPECT_EQ(screen->idfaID->text, "Not determined");
    EXPECT_FALSE(screen->googleAAIDStatus);

    screen->idfaStatus->text.clear();
    screen->idfaID->text.clear();
    screen->UpdateInfo();
    screen->UpdateInfo();
    EXPECT_EQ(ids.requests(), 0);
    EXPECT_EQ(screen->idfaStatus->text, "Denied");
    EXPECT_EQ(screen->idfaID->text, "Not determined");
}

TEST_F(PellInfoScreenTest, TrackingEnabledShowsAuthorizedAndTheIdentifier) {
    screen->UpdateInfo();
    // Until the answer is delivered the status stays blank, neither allowed nor denied.
    EXPECT_EQ(screen->idfaStatus->text, "");
    ids.Answer("38400000-8cf0-11bd-b23e-10b96e40000d", true);
    EXPECT_EQ(screen->idfaStatus->text, "Authorized");
    EXPECT_EQ(screen->idfaID->text, "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_TRUE(screen->googleAAIDStatus);
    screen->UpdateInfo();
    EXPECT_EQ(ids.requests(), 0);
}

// The callback outlives the screen that passed it. The object is destroyed and a frame is stepped
// before the answer comes, and the surviving texts must not receive it.
TEST_F(PellInfoScreenTest, AnswerAfterTheScreenIsGoneIsDropped) {
    screen->UpdateInfo();
    scene.Destroy(object);
    StepFrames(1);
    ids.Answer("late", true);
    for (engine::Text* text : texts) {
        EXPECT_NE(text->text, "late");
        EXPECT_NE(text->text, "Authorized");
    }
}

TEST_F(PellInfoScreenTest, WithoutAnIdentifierServiceTrackingReadsAsNotAllowed) {
    for (bool noProvider : {true, false}) {
        // Drops the identifier kept from the previous pass, so the second pass is not answered
        // from the first one's result.
        screen->googleAAID.clear();
        ids.supported = false;
        PellDebugUIScreenInfo::UseAdvertisingIdProvider(noProvider ? nullptr : &ids);
        screen->UpdateInfo();
        EXPECT_EQ(screen->idfaStatus->text, "Denied");
        EXPECT_EQ(screen->idfaID->text, "Not determined");
    }
    // One line is expected for each of the two passes, the missing provider and the one that
    // reports no support.
    EXPECT_EQ(log.lines().size(), 2u);
}

// A null settings pointer empties the key fields only; the app name comes from appInfo and is
// still filled.
TEST_F(PellInfoScreenTest, WithoutSettingsTheKeysAreEmpty) {
    screen->settings = nullptr;
    screen->UpdateInfo();
    EXPECT_EQ(screen->gaIosGameKey->text, "");
    EXPECT_EQ(screen->appflyerDevKey->text, "");
    EXPECT_EQ(screen->appName->text, "Shopfloor");
}

class PellSettingsTest : public ::testing::Test {
protected:
    PellSettingsTest() { std::filesystem::create_directories(root / "Pell"); }
    ~PellSettingsTest() override { std::filesystem::remove_all(root); }

    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // opens the file.
    void Write(const std::string& json) { std::ofstream(file) << json; }

    // Carries the test's name so that different tests do not share a folder. It must stay declared
    // before the file path, which is computed from it during member initialization.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("shopfloor-pell-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    const std::filesystem::path file = PellSettings::ResourceFile(root);
    engine::LogCapture log;
};

TEST_F(PellSettingsTest, ReadsTheResourceFileByFieldName) {
    EXPECT_EQ(file, root / "Pell" / "Settings.json");
    // The unknown entry is a number, yet it must neither disturb the other fields nor cause a log
    // line.
    Write(R"({"gaIosGameKey": "g1", "gaIosSecretKey": "s1", "gaAndroidGameKey": "g2",
              "gaAndroidSecretKey": "s2", "facebookAppId": "f", "appflyerDevKey": "d",
              "appflyerIosAppId": "i", "EditorIdfa": "e", "unknown": 3})");
    const PellSettings s = PellSettings::Load(file);
    EXPECT_EQ(s.gaIosGameKey, "g1");
    EXPECT_EQ(s.gaIosSecretKey, "s1");
    EXPECT_EQ(s.gaAndroidGameKey, "g2");
    EXPECT_EQ(s.gaAndroidSecretKey, "s2");
    EXPECT_EQ(s.facebookAppId, "f");
    EXPECT_EQ(s.appflyerDevKey, "d");
    EXPECT_EQ(s.appflyerIosAppId, "i");
    EXPECT_EQ(s.EditorIdfa, "e");
    EXPECT_TRUE(log.lines().empty());
}

// Load does not fail on these inputs but reports each with exactly one line. A single key of the
// wrong type costs only that key: the fourth case still yields "g" for the iOS game key.
TEST_F(PellSettingsTest, BadInputGivesEmptyKeysAndOneLine) {
    struct Case {
        const char* name;
        std::optional<std::string> json;
        std::string iosGameKey;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, ""},
        {"not JSON", "{ gaIosGameKey", ""},
        {"not an object", "[1, 2]", ""},
        {"a key that is not text", R"({"gaIosGameKey": "g", "facebookAppId": 7})", "g"},
        {"a folder in the file's place", "folder", ""},
    };
    for (const Case& c : cases) {
        // The previous case may have left a file, a folder or nothing at this path; remove_all
        // copes with all three.
        std::filesystem::remove_all(file);
        // The text "folder" is a marker and is not written out: it puts a directory where the file
        // should be.
        if (c.json == "folder")
            std::filesystem::create_directories(file);
        else if (c.json)
            Write(*c.json);
        // The log keeps growing across cases, so each case compares against the count taken just
        // before its own load.
        const std::size_t before = log.lines().size();
        const PellSettings s = PellSettings::Load(file);
        EXPECT_EQ(s.gaIosGameKey, c.iosGameKey) << c.name;
        EXPECT_EQ(s.facebookAppId, "") << c.name;
        EXPECT_EQ(log.lines().size(), before + 1) << c.name;
    }
}

}  // namespace
