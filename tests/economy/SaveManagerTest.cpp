/*
 * Checks how amounts are shortened for display, and how the wallet keeps its balance in step
 * across the prefs store, the amount it returns and the text on screen. The wallet tests fill the
 * store first and only then build the manager object, because the kept values are read as it
 * starts. After that they change the balance through UpdateMoney and look at the store and the
 * text. A spend that would take the balance below zero leaves both as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ManagerFixture.h"
#include "RecordingVibrationBridge.h"
#include "engine/Log.h"
#include "presentation/MultiHaptic.h"

namespace {

using shopfloor::SaveManager;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(NumDisposeTest, ShortNumbersForBothDigitCounts) {
    struct Case {
        std::int64_t amount;
        const char* oneDigit;
        const char* twoDigits;
    };
    // The unit is picked before rounding: 999950 is 999.95 thousands, which one digit rounds to
    // "1000K" and not to "1M". Trailing zeros are dropped, so 1049 gives "1K" with one digit and
    // "1.05K" with two. Negative amounts are not shortened.
    const Case cases[] = {
        {0, "0", "0"},
        {200, "200", "200"},
        {999, "999", "999"},
        {1000, "1K", "1K"},
        {1049, "1K", "1.05K"},
        {1500, "1.5K", "1.5K"},
        {9999, "10K", "10K"},
        {123456, "123.5K", "123.46K"},
        {999950, "1000K", "999.95K"},
        {999999, "1000K", "1000K"},
        {1000000, "1M", "1M"},
        {1234567, "1.2M", "1.23M"},
        {123456789, "123.5M", "123.46M"},
        {2147483647, "2.1B", "2.15B"},
        {1000000000000, "1T", "1T"},
        {1000000000000000, "1aa", "1aa"},
        {kMax, "9.2ab", "9.22ab"},
        {-200, "-200", "-200"},
        {-5000, "-5000", "-5000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveManager::NumDispose(c.amount, 1), c.oneDigit) << c.amount;
        EXPECT_EQ(SaveManager::NumDispose(c.amount, 2), c.twoDigits) << c.amount;
    }
}

// 1.25 and 2.5 are exact in binary, so these are true ties. Upward means towards positive
// infinity, not away from zero: -12.5 tenths becomes -12, hence -1.2.
TEST(NumDisposeTest, RoundTakesHalvesUpward) {
    EXPECT_FLOAT_EQ(SaveManager::Round(1.25f, 1), 1.3f);
    EXPECT_FLOAT_EQ(SaveManager::Round(-1.25f, 1), -1.2f);
    EXPECT_FLOAT_EQ(SaveManager::Round(2.5f, 0), 3.0f);
}

class SaveManagerTest : public testing_support::ManagerFixture {
protected:
    SaveManagerTest() { shopfloor::MultiHaptic::UseBridge(&haptics); }
    // The bridge pointer is shared by all tests, so it is cleared here, while `haptics` still
    // exists.
    ~SaveManagerTest() override { shopfloor::MultiHaptic::UseBridge(nullptr); }

    // With "Level" already in the store the start writes no default money, so the given text
    // survives, even one that is no number.
    void StartWith(const std::string& money) {
        prefs.SetInt("Level", 1);
        prefs.SetString("Money", money);
        prefs.SetInt("Haptic", 1);
        CreateManager();
        StepFrames(1);
    }

    testing_support::RecordingVibrationBridge haptics;
};

TEST_F(SaveManagerTest, FirstStartWritesDefaultsAndShowsTwoHundred) {
    CreateManager();
    StepFrames(1);
    EXPECT_EQ(SaveManager::instance.get(), wallet);
    EXPECT_EQ(prefs.GetInt("Level"), 1);
    EXPECT_EQ(prefs.GetString("Money"), "200");
    EXPECT_EQ(prefs.GetInt("helpernum"), 0);
    EXPECT_EQ(prefs.GetInt("helperspeed"), 1);
    EXPECT_EQ(prefs.GetInt("helpercarry"), 1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("zz"), -14);
    // With no kept depth the scene's whole offset stands, x and y included, and its z is what gets
    // stored under "zz".
    EXPECT_EQ(cameraOffset->m_Offset, glm::vec3(1, 2, -14));
    EXPECT_EQ(moneyText->text, "200");
}

// One key stands for a whole group: "Level" present means no default for "Money", and "helpernum"
// present means none for the other staff levels.
TEST_F(SaveManagerTest, MarkerKeysGuardTheirGroups) {
    prefs.SetInt("Level", 1);
    prefs.SetInt("helpernum", 2);
    prefs.SetFloat("zz", -20);
    CreateManager();
    StepFrames(1);
    // A store that lost "Money" or the staff levels is not repaired.
    EXPECT_FALSE(prefs.HasKey("Money"));
    EXPECT_FALSE(prefs.HasKey("helperspeed"));
    EXPECT_EQ(prefs.GetInt("helpernum"), 2);
    // The kept depth wins over the scene's offset, and x and y go to 0.
    EXPECT_EQ(cameraOffset->m_Offset, glm::vec3(0, 0, -20));
    EXPECT_FLOAT_EQ(prefs.GetFloat("zz"), -20);
}

TEST_F(SaveManagerTest, AKeptDepthThatIsNotANumberOrOutOfLimitsGivesTheScenesOffset) {
    const float kInf = std::numeric_limits<float>::infinity();
    for (const float saved : {kInf, -kInf, std::nanf(""), 5000.0f}) {
        prefs.SetFloat("zz", saved);
        // A new capture each round, so the single line counted below belongs to this value alone.
        engine::LogCapture log;
        CreateManager();
        EXPECT_EQ(cameraOffset->m_Offset, glm::vec3(0, 0, -14)) << saved;
        EXPECT_EQ(log.lines().size(), 1u) << saved;
        scene.Destroy(*manager);
        // A destroyed object is freed at the end of a frame, so one is stepped before the next
        // round builds its manager.
        StepFrames(1);
    }
}

TEST_F(SaveManagerTest, SpendGuardAndHaveMoney) {
    StartWith("200");
    // A marker text: it survives the refused spend (200 - 201 is below zero), while the change of
    // 0 further down does redraw the balance.
    moneyText->text = "untouched";
    wallet->UpdateMoney(-201);
    EXPECT_EQ(prefs.GetString("Money"), "200");
    EXPECT_EQ(moneyText->text, "untouched");
    EXPECT_TRUE(wallet->HaveMoney());

    wallet->UpdateMoney(0);
    EXPECT_EQ(prefs.GetString("Money"), "200");
    EXPECT_EQ(moneyText->text, "200");

    // Spending down to exactly zero is allowed; only then does HaveMoney turn false.
    wallet->UpdateMoney(-200);
    EXPECT_EQ(prefs.GetString("Money"), "0");
    EXPECT_FALSE(wallet->HaveMoney());
    EXPECT_EQ(wallet->MyMoney(), 0);

    wallet->UpdateMoney(1500);
    EXPECT_EQ(wallet->MyMoney(), 1500);
    EXPECT_EQ(moneyText->text, "1.5K");
}

TEST_F(SaveManagerTest, IncomeSaturatesAtTheLargestAmount) {
    StartWith(std::to_string(kMax - 5));
    // The plain sum would pass the largest 64-bit value by 5, and signed overflow is undefined in
    // C++, so the balance has to stop at the limit instead.
    wallet->UpdateMoney(10);
    EXPECT_EQ(wallet->MyMoney(), kMax);
    wallet->UpdateMoney(kMax);
    EXPECT_EQ(prefs.GetString("Money"), std::to_string(kMax));
    EXPECT_EQ(moneyText->text, "9.2ab");
}

TEST_F(SaveManagerTest, NegativeAmountIsShownUnshortenedAndStillGuardsSpending) {
    StartWith("-5000");
    EXPECT_EQ(moneyText->text, "-5000");
    wallet->UpdateMoney(-1);
    EXPECT_EQ(prefs.GetString("Money"), "-5000");
    EXPECT_TRUE(wallet->HaveMoney());
}

// The text must be a number as a whole: "12abc" counts as 0, not as 12.
TEST_F(SaveManagerTest, UnreadableAmountCountsAsZeroUntilARealChange) {
    StartWith("12abc");
    EXPECT_EQ(wallet->MyMoney(), 0);
    EXPECT_FALSE(wallet->HaveMoney());
    EXPECT_EQ(moneyText->text, "0");
    // Neither call changes the amount, as 0 adds nothing and 5 cannot be taken from 0, so the
    // stored text is left alone. The income of 10 below is added to 0 and replaces it.
    wallet->UpdateMoney(0);
    wallet->UpdateMoney(-5);
    EXPECT_EQ(prefs.GetString("Money"), "12abc");
    EXPECT_EQ(log.lines().size(), 1u) << "one error however often it is read";

    wallet->UpdateMoney(10);
    EXPECT_EQ(prefs.GetString("Money"), "10");
    EXPECT_EQ(moneyText->text, "10");
}

// GetString gives an empty text for a key that holds an int, so the wallet has to look at the int
// as well. The first change, 5000 - 10, turns the key into text.
TEST_F(SaveManagerTest, AnAmountStoredAsAnIntRowReadsAsItsValueAndIsWrittenBackAsText) {
    prefs.SetInt("Level", 1);
    prefs.SetInt("Money", 5000);  // as another tool may store it
    CreateManager();
    StepFrames(1);
    EXPECT_EQ(wallet->MyMoney(), 5000);
    EXPECT_TRUE(wallet->HaveMoney());
    EXPECT_EQ(moneyText->text, "5K");
    EXPECT_TRUE(log.lines().empty());
    wallet->UpdateMoney(-10);
    EXPECT_EQ(prefs.GetString("Money"), "4990");
}

}  // namespace
