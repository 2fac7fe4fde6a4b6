#include "shop/autoplay/AutoplayDriver.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "economy/SaveManager.h"
#include "floor/CustomerManager.h"
#include "shop/scene/ShopScene.h"

namespace {

using namespace shopfloor;

/// The shipped shop playing itself, started from a chosen saved game.
class AutoplayDriverTest : public testing_support::SceneFixture {
protected:
    void Play(const std::string& money) {
        prefs.SetInt("Level", 1);
        prefs.SetString("Money", money);
        shop::BuildShopScene(scene);
        shop::StartAutoplay(scene);
        StepFrames(1);
        // Only the purchases are watched here: no customer comes to pay.
        CustomerManager::instance->canSpawnCus = false;
    }
};

TEST_F(AutoplayDriverTest, BuysTheCheapestZoneAsSoonAsTheWalletPaysIt) {
    prefs.SetString("currBuildValue_iphone_desk", "100");
    Play("450");
    ASSERT_TRUE(RunUntil([&] { return prefs.GetString("currBuildValue_ipad_desk") == "400"; }, 20))
        << "the $400 desk, not the stocking, comes first";
    EXPECT_EQ(prefs.GetString("Money"), "50");
    for (const char* dearer : {"mac_desk", "iphone_desk2", "cash_register2"})
        EXPECT_EQ(prefs.GetString(std::string("currBuildValue_") + dearer), "0") << dearer;
}

TEST_F(AutoplayDriverTest, HiresStaffThroughThePanelWhenThatIsTheCheapestPurchase) {
    for (const char* bought : {"iphone_desk", "ipad_desk", "mac_desk"})
        prefs.SetString(std::string("currBuildValue_") + bought, "100000");
    Play("1000");
    ASSERT_TRUE(RunUntil([&] { return prefs.GetInt("helpernum") == 1; }, 30));
    EXPECT_EQ(prefs.GetString("Money"), "200") << "the hire's 800 and nothing else";
    // A speed level at 700 waits for twice its price; the wallet holds 200.
    StepSeconds(5);
    EXPECT_EQ(prefs.GetInt("helperspeed"), 1);
}

}  // namespace
