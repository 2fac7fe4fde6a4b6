/*
 * Tests the staff panel: its level texts, its prices and their colours, and the three purchases
 * made through it. StaffPanelTest starts a game with a given balance and six panel texts, and its
 * tests then change the stored levels or buy something and compare store, texts, staff and
 * vibrations. StaffRebuildTest covers the next start, when staff already hired are created again
 * from the saved number.
 */
#include <gtest/gtest.h>

#include "ManagerFixture.h"
#include "RecordingVibrationBridge.h"
#include "presentation/MultiHaptic.h"

namespace {

class StaffPanelTest : public testing_support::ManagerFixture {
protected:
    StaffPanelTest() { shopfloor::MultiHaptic::UseBridge(&haptics); }
    ~StaffPanelTest() override { shopfloor::MultiHaptic::UseBridge(nullptr); }

    /// Starts a game with `money` in the wallet and the panel's texts wired.
    void StartWith(const std::string& money) {
        prefs.SetInt("Level", 1);
        prefs.SetString("Money", money);
        prefs.SetInt("Haptic", 1);
        CreateManager();
        // The two arrays are matched by position, so a new text must go into the same place in
        // both.
        engine::Text** fields[] = {&hired, &speed, &carry, &hirePrice, &speedPrice, &carryPrice};
        engine::Ref<engine::Text>* targets[] = {
            &wallet->helperNumText,   &wallet->helperSpeedText,   &wallet->helperCarryText,
            &wallet->helperNumUpText, &wallet->helperSpeedUpText, &wallet->helperCarryUpText};
        // The texts can be wired only after CreateManager has set the wallet pointer.
        for (int i = 0; i < 6; ++i) {
            *fields[i] = &scene.CreateObject("PanelText").AddComponent<engine::Text>();
            *targets[i] = *fields[i];
        }
        StepFrames(1);
        // Fills the newly wired texts, so a test can read them without buying anything first.
        wallet->UpdateHrPanel();
    }

    testing_support::RecordingVibrationBridge haptics;
    engine::Text* hired = nullptr;
    engine::Text* speed = nullptr;
    engine::Text* carry = nullptr;
    engine::Text* hirePrice = nullptr;
    engine::Text* speedPrice = nullptr;
    engine::Text* carryPrice = nullptr;
};

TEST_F(StaffPanelTest, NewGameShowsLevelsAndRedPrices) {
    StartWith("200");
    EXPECT_EQ(hired->text, "0/5");
    EXPECT_EQ(speed->text, "Level 1");
    EXPECT_EQ(carry->text, "Level 1");
    EXPECT_EQ(hirePrice->text, "800");
    EXPECT_EQ(speedPrice->text, "700");
    EXPECT_EQ(carryPrice->text, "1.5K");
    for (engine::Text* price : {hirePrice, speedPrice, carryPrice}) {
        // Red marks a price above the balance; even the cheapest, 700, is more than 200.
        EXPECT_EQ(price->color, engine::Color::Red());
    }
}

TEST_F(StaffPanelTest, PricesAndTextsForEachLevel) {
    struct Case {
        int level;
        const char* count;
        const char* levelText;
        const char* hire;
        const char* speedUp;
        const char* carryUp;
    };
    // Each price is a base times the level plus one: 800 for hiring, 350 for speed, 750 for
    // carrying. At level 2 speed costs 350 * 3 = 1050, shown as 1.1K. At level 5 the level texts
    // read -Max-, but the prices are still worked out.
    const Case cases[] = {
        {0, "0/5", "Level 0", "800", "350", "750"},
        {1, "1/5", "Level 1", "1.6K", "700", "1.5K"},
        {2, "2/5", "Level 2", "2.4K", "1.1K", "2.3K"},
        {3, "3/5", "Level 3", "3.2K", "1.4K", "3K"},
        {4, "4/5", "Level 4", "4K", "1.8K", "3.8K"},
        {5, "-Max-", "-Max-", "4.8K", "2.1K", "4.5K"},
    };
    // Enough for the highest price in the table, so the price stays black at each level.
    StartWith("1000000");
    for (const Case& c : cases) {
        prefs.SetInt("helpernum", c.level);
        prefs.SetInt("helperspeed", c.level);
        prefs.SetInt("helpercarry", c.level);
        // The levels were written straight to the store, so the panel has to be asked to read them
        // again.
        wallet->UpdateHrPanel();
        EXPECT_EQ(hired->text, c.count) << c.level;
        EXPECT_EQ(speed->text, c.levelText) << c.level;
        EXPECT_EQ(carry->text, c.levelText) << c.level;
        EXPECT_EQ(hirePrice->text, c.hire) << c.level;
        EXPECT_EQ(speedPrice->text, c.speedUp) << c.level;
        EXPECT_EQ(carryPrice->text, c.carryUp) << c.level;
        EXPECT_EQ(hirePrice->color, engine::Color::Black()) << c.level;
    }
}

TEST_F(StaffPanelTest, HiringWithExactlyThePrice) {
    // A balance equal to the price is enough. Afterwards the next price, 1600, is red against a
    // balance of 0.
    StartWith("800");
    wallet->HR_点击雇佣();
    EXPECT_EQ(prefs.GetString("Money"), "0");
    EXPECT_EQ(prefs.GetInt("helpernum"), 1);
    ASSERT_EQ(staff.size(), 1u);
    EXPECT_EQ(staff[0]->transform().position(), glm::vec3(-6, 0, 2));
    EXPECT_EQ(hired->text, "1/5");
    EXPECT_EQ(hirePrice->text, "1.6K");
    EXPECT_EQ(hirePrice->color, engine::Color::Red());
    // Comparing the whole list also shows that the purchase gives one vibration and no more.
    EXPECT_EQ(haptics.vibrations, std::vector<std::int64_t>{20});
    EXPECT_EQ(moneyText->text, "0");
}

TEST_F(StaffPanelTest, HiringOneShortOfThePriceDoesNothing) {
    StartWith("799");
    wallet->HR_点击雇佣();
    EXPECT_EQ(prefs.GetString("Money"), "799");
    EXPECT_TRUE(staff.empty());
}

TEST_F(StaffPanelTest, ShortOfMoneyNothingHappens) {
    // One below the cheapest of the three prices at the starting levels, so each purchase must
    // refuse.
    StartWith("699");
    wallet->HR_点击雇佣();
    wallet->HR_点击升级速度();
    wallet->HR_点击升级搬运();
    EXPECT_EQ(prefs.GetString("Money"), "699");
    EXPECT_EQ(prefs.GetInt("helpernum"), 0);
    EXPECT_EQ(prefs.GetInt("helperspeed"), 1);
    EXPECT_EQ(prefs.GetInt("helpercarry"), 1);
    EXPECT_TRUE(staff.empty());
    EXPECT_TRUE(haptics.vibrations.empty());
}

TEST_F(StaffPanelTest, LevelUpsPayUpToTheTopLevel) {
    StartWith("100000");
    // Set after the start, so the speed step goes from 4 to 5 and costs 350 * 5 = 1750. Carrying
    // is still at its default level 1 and costs 750 * 2 = 1500.
    prefs.SetInt("helperspeed", 4);
    wallet->HR_点击升级速度();
    wallet->HR_点击升级搬运();
    EXPECT_EQ(prefs.GetInt("helperspeed"), 5);
    EXPECT_EQ(prefs.GetInt("helpercarry"), 2);
    EXPECT_EQ(wallet->MyMoney(), 100000 - 1750 - 1500);
    EXPECT_EQ(speed->text, "-Max-");
    EXPECT_EQ(carry->text, "Level 2");
    EXPECT_TRUE(staff.empty()) << "level-ups hire nobody";
}

TEST_F(StaffPanelTest, PurchasesAtMaxDoNothingAndCostNothing) {
    struct Case {
        const char* key;
        int level;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // wallet is passed in.
        void (*buy)(shopfloor::SaveManager&);
    };
    const Case cases[] = {
        {"helpernum", 5, [](shopfloor::SaveManager& w) { w.HR_点击雇佣(); }},
        {"helperspeed", 5, [](shopfloor::SaveManager& w) { w.HR_点击升级速度(); }},
        {"helpercarry", 5, [](shopfloor::SaveManager& w) { w.HR_点击升级搬运(); }},
        {"helperspeed", 9, [](shopfloor::SaveManager& w) { w.HR_点击升级速度(); }},
    };
    StartWith("100000");
    // No purchase goes through, so the balance needs no reset between cases.
    for (const Case& c : cases) {
        prefs.SetInt(c.key, c.level);
        c.buy(*wallet);
        EXPECT_EQ(prefs.GetInt(c.key), c.level) << c.key;
        EXPECT_EQ(wallet->MyMoney(), 100000) << c.key;
    }
    EXPECT_TRUE(staff.empty());
    EXPECT_TRUE(haptics.vibrations.empty());
}

TEST_F(StaffPanelTest, MissingSpeedLevelShowsLevelZero) {
    // With "helpernum" already stored, the start writes no default speed level. The missing level
    // reads as 0, which makes the price 350 * 1.
    prefs.SetInt("helpernum", 0);
    StartWith("200");
    EXPECT_EQ(speed->text, "Level 0");
    EXPECT_EQ(speedPrice->text, "350");
}

class StaffRebuildTest : public testing_support::ManagerFixture {};

TEST_F(StaffRebuildTest, StartRecreatesHiredStaffATenthOfASecondApart) {
    // Stored before CreateManager, because the number is read at start.
    prefs.SetInt("helpernum", 3);
    CreateManager();
    StepFrames(1);
    EXPECT_EQ(staff.size(), 1u);
    StepSeconds(0.1f);
    EXPECT_EQ(staff.size(), 2u);
    StepSeconds(0.1f);
    EXPECT_EQ(staff.size(), 3u);
    // At a tenth of a second each, a rebuild that did not stop at three would add about five more
    // here.
    StepSeconds(0.5f);
    EXPECT_EQ(staff.size(), 3u);
    for (const auto& member : staff) {
        EXPECT_EQ(member->transform().position(), glm::vec3(-6, 0, 2));
    }
}

}  // namespace
