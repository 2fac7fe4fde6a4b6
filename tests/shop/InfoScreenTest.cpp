/*
 * Starts the whole shop against a data folder of its own and checks what the information screen
 * shows of Pell/Settings.json. A test writes the settings before the shop is built, opens the
 * screen by key or by Toggle, then reads its texts. Log lines are counted too, since a bad file
 * must be reported once and still leave a running shop.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "analytics/PellDebugUIScreenInfo.h"
#include "engine/Button.h"
#include "shop/feel/InfoScreen.h"
#include "shop/scene/ShopScene.h"

namespace {

using namespace shopfloor;

// Counts each line whose level is not Info, so an expected 0 means that nothing but Info was
// logged.
std::size_t Complaints(const engine::LogCapture& log) {
    std::size_t count = 0;
    for (const engine::LogLine& line : log.lines())
        count += line.level != engine::LogLevel::Info ? 1 : 0;
    return count;
}

/// The shop started with a data folder, as the game starts beside its save.
class InfoScreenTest : public testing_support::SceneFixture {
protected:
    InfoScreenTest() { std::filesystem::create_directories(folder / "Pell"); }
    ~InfoScreenTest() override { std::filesystem::remove_all(folder); }

    void WriteSettings(const std::string& json) const {
        std::ofstream(folder / "Pell" / "Settings.json") << json;
    }

    /// Builds the shop and opens its information screen as F1 does.
    PellDebugUIScreenInfo& Open() {
        shop::BuildShopScene(scene, shop::ShippedLayout(), folder);
        StepFrames(1);
        scene.input.QueueKeyDown(engine::KeyCode::F1);
        StepFrames(1);
        auto* info = scene.FindObjectOfType<shop::InfoScreen>();
        EXPECT_TRUE(info && info->panel->activeSelf());
        return *info->screen;
    }

    // Named after the running test, so tests run side by side do not share or delete each other's
    // settings. As a member initialiser it is ready before the constructor body creates Pell
    // inside it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("shopfloor-info-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(InfoScreenTest, ShowsTheAppAndTheDataFolderKeysWithSecretsMasked) {
    WriteSettings(R"({"gaIosGameKey": "game-key-1", "gaIosSecretKey": "secret-abcdefgh",
                      "appflyerDevKey": "dev-12345678"})");
    PellDebugUIScreenInfo& screen = Open();
    EXPECT_EQ(screen.appName->text, "Shopfloor");
    EXPECT_EQ(screen.gaIosGameKey->text, "game-key-1");
    // Four bullets and the last four characters: secret-abcdefgh becomes ••••efgh, while the game
    // key above is shown whole.
    EXPECT_EQ(screen.gaIosSecretKey->text, "••••efgh");
    EXPECT_EQ(screen.appflyerDevKey->text, "••••5678");
    EXPECT_EQ(screen.idfaStatus->text, "Denied");
    EXPECT_EQ(Complaints(log), 0u);

    // A tap on the open screen closes it; F1 opens it again.
    screen.GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(screen.gameObject().activeSelf());
}

TEST_F(InfoScreenTest, ABadSettingsFileIsOneLineAndTheGamePlaysOnWithEmptyKeys) {
    struct Case {
        const char* name;
        std::optional<std::string> json;
        std::size_t lines;
    };
    const Case cases[] = {
        {"no file: nothing to say", std::nullopt, 0},
        {"not JSON", "{ gaIosGameKey", 1},
        {"not an object", "[1, 2]", 1},
        {"a key that is not text", R"({"gaIosSecretKey": 7})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder outlives each round, so the previous case's file must go; the first case
        // depends on there being none.
        std::filesystem::remove(folder / "Pell" / "Settings.json");
        if (c.json)
            WriteSettings(*c.json);
        // A new capture and scene for each case keep the count to this case's own lines.
        engine::LogCapture lines;
        engine::Scene game(7);
        shop::BuildShopScene(game, shop::ShippedLayout(), folder);
        for (int i = 0; i < 10; ++i)
            game.Tick(kDt);
        EXPECT_EQ(Complaints(lines), c.lines);
        auto* info = game.FindObjectOfType<shop::InfoScreen>();
        ASSERT_NE(info, nullptr);
        info->Toggle();
        EXPECT_EQ(info->screen->gaIosSecretKey->text, "");
        EXPECT_EQ(info->screen->appName->text, "Shopfloor");
    }
}

}  // namespace
