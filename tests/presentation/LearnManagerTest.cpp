/*
 * Checks a staged guide that shows and hides objects according to four stored flags. The first
 * start writes initial flags, but the display changes only when UpdateLeadPart is called, which
 * reads the flags afresh. CahngeArrow works separately, on a pair of its own. The tests drive the
 * guide through the preferences and read the result back from the objects' active states.
 */
#include "presentation/LearnManager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "SceneFixture.h"

namespace {

using shopfloor::LearnManager;

class LearnManagerTest : public testing_support::SceneFixture {
protected:
    // Flags that a start should find have to be stored before this call, because the guide checks
    // for them while the scene is built. The slots of objects follow kNames, which is what Shown
    // and the tests index by.
    LearnManager& Build() {
        scene.Build([&] {
            guide = &scene.CreateObject("Guide").AddComponent<LearnManager>();
            for (std::size_t i = 0; i < kNames.size(); ++i)
                objects[i] = &scene.CreateObject(kNames[i]);
            guide->lead1 = objects[0];
            guide->lead2 = objects[1];
            guide->t1 = objects[2];
            guide->t2 = objects[3];
            guide->t3 = objects[4];
            guide->a1 = objects[5];
            guide->a2 = objects[6];
        });
        return *guide;
    }
    void SetAll(bool active) {
        for (engine::GameObject* object : objects)
            object->SetActive(active);
    }
    /// "1" shown, "0" hidden, in the order lead1, lead2, t1, t2, t3.
    std::string Shown() const {
        std::string shown;
        for (std::size_t i = 0; i < 5; ++i)
            shown += objects[i]->activeSelf() ? '1' : '0';
        return shown;
    }

    static constexpr std::array<const char*, 7> kNames{"lead1", "lead2", "t1", "t2",
                                                       "t3",    "a1",    "a2"};
    LearnManager* guide = nullptr;
    std::array<engine::GameObject*, 7> objects{};
};

TEST_F(LearnManagerTest, FirstStartWritesThreeZerosAndShowsTheFirstTip) {
    Build();
    EXPECT_TRUE(prefs.HasKey("lead1"));
    EXPECT_TRUE(prefs.HasKey("lead2"));
    EXPECT_TRUE(prefs.HasKey("lead3_1"));
    EXPECT_FALSE(prefs.HasKey("lead3_2"));
    EXPECT_EQ(prefs.GetInt("lead1") + prefs.GetInt("lead2") + prefs.GetInt("lead3_1"), 0);
    // Five ones mean that starting up only writes flags; the objects keep the state they were
    // built with.
    EXPECT_EQ(Shown(), "11111") << "nothing switches before the first refresh";
    guide->UpdateLeadPart();
    EXPECT_EQ(Shown(), "00100");
}

TEST_F(LearnManagerTest, LaterStartWritesNothing) {
    prefs.SetInt("lead1", 1);
    prefs.SetInt("lead2", 5);
    Build();
    // The stored 5 survives and lead3_1 stays absent, so a later start skips the writing as a
    // whole and does not fill in single gaps.
    EXPECT_EQ(prefs.GetInt("lead2"), 5);
    EXPECT_FALSE(prefs.HasKey("lead3_1"));
}

TEST_F(LearnManagerTest, FlagsChooseTheStage) {
    struct Case {
        int lead1, lead2, lead3_1, lead3_2;
        // lead1, lead2, t1, t2, t3 starting all hidden, then starting all shown.
        const char* fromHidden;
        const char* fromShown;
    };
    // Running each case from both starting states separates a forced state from an untouched one.
    // In "10010" against "10011" the last digit follows the start, so that object was left alone;
    // the first four were set. The negative flags show that a step counts as done above zero, not
    // merely when it differs from zero.
    const Case cases[] = {
        {1, 0, 0, 0, "10010", "10011"},  // second stage: t3 keeps its state
        {2, 0, 1, 1, "10010", "10011"},
        {1, 1, 0, 0, "10001", "11001"},  // third stage: lead2 keeps its state
        {1, 1, 0, 1, "11000", "11000"},  // finished, whatever lead3_1 holds
        {1, 1, 1, 1, "11000", "11000"},
        {1, 3, -1, 2, "11000", "11000"},
        {1, 1, 1, 0, "00100", "00100"},  // half of the third step: back to the first display
        {1, 1, -1, 0, "00100", "00100"},
        {0, 1, 1, 1, "00100", "00100"},
        {0, 0, 0, 0, "00100", "00100"},
        {-1, 0, 0, 0, "00100", "00100"},
        {1, -1, 0, 0, "00100", "00100"},
    };
    // One guide serves all cases. This works because each refresh depends on the flags alone and
    // not on the stage shown before.
    Build();
    for (const Case& c : cases) {
        prefs.SetInt("lead1", c.lead1);
        prefs.SetInt("lead2", c.lead2);
        prefs.SetInt("lead3_1", c.lead3_1);
        prefs.SetInt("lead3_2", c.lead3_2);
        const std::string flags = std::to_string(c.lead1) + "/" + std::to_string(c.lead2) + "/" +
                                  std::to_string(c.lead3_1) + "/" + std::to_string(c.lead3_2);
        SetAll(false);
        guide->UpdateLeadPart();
        EXPECT_EQ(Shown(), c.fromHidden) << flags;
        SetAll(true);
        guide->UpdateLeadPart();
        EXPECT_EQ(Shown(), c.fromShown) << flags;
    }
}

TEST_F(LearnManagerTest, ArrowSwapLeavesTheRestAlone) {
    Build();
    // Hiding this object first makes the swap visible; otherwise it would already be active and
    // the check would prove nothing.
    objects[6]->SetActive(false);
    guide->CahngeArrow();
    EXPECT_FALSE(objects[5]->activeSelf());
    EXPECT_TRUE(objects[6]->activeSelf());
    EXPECT_EQ(Shown(), "11111");
}

TEST_F(LearnManagerTest, MissingObjectsAreSkipped) {
    Build();
    // Two ways of being missing are covered: an object destroyed while still assigned, and a field
    // set to null. The remaining objects must still switch.
    scene.Destroy(*objects[0]);
    guide->t3 = nullptr;
    guide->a2 = nullptr;
    guide->UpdateLeadPart();
    guide->CahngeArrow();
    // The states are read one by one because Shown would also read the destroyed object.
    EXPECT_TRUE(objects[2]->activeSelf());
    EXPECT_FALSE(objects[3]->activeSelf());
    EXPECT_FALSE(objects[5]->activeSelf());
}

}  // namespace
