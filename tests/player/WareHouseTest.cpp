/*
 * Checks how a pile of boxes is laid out, filled, emptied and restored from its saved count. Boxes
 * arrive by two routes: a timer, which stops at the capacity and raises the stored number, and a
 * rebuild, which brings back a stored number without changing it. Both append to the same list,
 * and a box's position in that list decides its grid cell, so the tests compare the list, the
 * running count and the preference key with each other. A number to be restored has to be stored
 * before Init.
 */
#include "player/WareHouse.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ShopPieces.h"

namespace {

using testing_support::ExpectNear;

using shopfloor::DeviceKind;
using shopfloor::WareHouse;


// Grid cell n with the default grid: 4 columns 1.2 apart starting at -1.2,
// 8 rows 0.45 apart, layers 0.6 apart.
glm::vec3 DefaultCell(int n) {
    // Columns vary fastest, then rows, then layers of 32 cells. For cell 45, 45 % 4 - 1 = 0 gives
    // x 0, 45 / 32 = 1 gives height 0.6, and 45 / 4 = 11 with 11 % 8 = 3 gives depth 1.35.
    return {1.2f * static_cast<float>(n % 4 - 1), 0.6f * static_cast<float>(n / 32),
            0.45f * static_cast<float>(n / 4 % 8)};
}

class WareHouseTest : public testing_support::SceneFixture {
protected:
    // A capacity of 0 keeps the timer from adding boxes, so a test that calls Fill knows exactly
    // what the pile holds.
    WareHouse& NewPile(int capacity) {
        WareHouse& pile =
            testing_support::MakePile(scene, DeviceKind::iphone, testing_support::BoxTemplate());
        pile.maxItemCarry = capacity;
        return pile;
    }

    /// Adds `count` uncounted boxes, one per frame, as a rebuild does.
    void Fill(WareHouse& pile, int count) {
        pile.StartRoutine(pile.PutItemOnGround(count, false, 0));
        StepFrames(count);
    }

    int Saved(const WareHouse& pile) const { return prefs.GetInt("bar_itm_" + pile.savestr); }

    /// Every box is a child of the pile's origin in the default-grid cell of its list position.
    void ExpectBoxesInTheirCells(const WareHouse& pile) {
        // A fatal assertion returns from this helper only; the calling test carries on after it.
        // The size check comes first because the loop relies on the list and the counter agreeing.
        ASSERT_EQ(static_cast<int>(pile.itms.size()), pile.curItemCount);
        for (std::size_t i = 0; i < pile.itms.size(); ++i) {
            const engine::GameObject* box = pile.itms[i].get();
            ASSERT_NE(box, nullptr) << i;
            EXPECT_EQ(box->transform().parent(), pile.putpos.get()) << i;
            ExpectNear(box->transform().localPosition(), DefaultCell(static_cast<int>(i)),
                       "box " + std::to_string(i));
        }
    }
};

TEST_F(WareHouseTest, BoxesFillTheGridRowByRowAndLayerByLayer) {
    WareHouse& pile = NewPile(0);
    Fill(pile, 101);

    struct Case {
        int index;
        glm::vec3 position;
    };
    // The indices sit on the edges where a column, row or layer wraps. Box 100 is the last of the
    // 101: 100 % 4 = 0 gives x -1.2, 100 / 32 = 3 gives height 1.8, and 25 % 8 = 1 gives depth
    // 0.45.
    const std::vector<Case> cases = {
        {0, {-1.2f, 0, 0}},     {1, {0, 0, 0}},         {2, {1.2f, 0, 0}},
        {3, {2.4f, 0, 0}},      {4, {-1.2f, 0, 0.45f}}, {7, {2.4f, 0, 0.45f}},
        {29, {0, 0, 3.15f}},    {31, {2.4f, 0, 3.15f}}, {32, {-1.2f, 0.6f, 0}},
        {45, {0, 0.6f, 1.35f}}, {64, {-1.2f, 1.2f, 0}}, {100, {-1.2f, 1.8f, 0.45f}},
    };
    ASSERT_EQ(pile.curItemCount, 101);
    for (const Case& c : cases) {
        const engine::Transform& box = pile.itms[c.index]->transform();
        ExpectNear(box.localPosition(), c.position, "box " + std::to_string(c.index));
        ExpectNear(box.localEulerAngles(), glm::vec3(0), "box " + std::to_string(c.index));
        EXPECT_EQ(box.parent(), pile.putpos.get());
    }
}

TEST_F(WareHouseTest, GridWithAZeroOrNegativeSideLaysOutOneWide) {
    struct Case {
        int x;
        int y;
        int index;
        glm::vec3 position;
    };
    // A side of zero or less counts as one. With sides 0 and 8, box 3 is simply the fourth row, 3
    // * 0.45 = 1.35; with both sides 0, box 5 stands on layer 5 at 3.0. The last case is an
    // ordinary 3 by 2 grid: 7 % 3 = 1 gives x 0, 7 / 3 = 2 wraps to row 0, and 7 / 6 = 1 gives
    // height 0.6.
    const std::vector<Case> cases = {
        {0, 8, 3, {-1.2f, 0, 1.35f}}, {-2, 8, 9, {-1.2f, 0.6f, 0.45f}}, {4, 0, 6, {1.2f, 0.6f, 0}},
        {0, 0, 5, {-1.2f, 3.0f, 0}},  {3, 2, 7, {0, 0.6f, 0}},
    };
    for (const Case& c : cases) {
        WareHouse& pile = NewPile(0);
        pile.x = c.x;
        pile.y = c.y;
        Fill(pile, c.index + 1);
        ExpectNear(pile.itms[c.index]->transform().localPosition(), c.position,
                   std::to_string(c.x) + "x" + std::to_string(c.y));
    }
}

TEST_F(WareHouseTest, NoCapacityAddsNothing) {
    WareHouse& pile = NewPile(0);
    StepSeconds(3);
    EXPECT_EQ(pile.curItemCount, 0);
    EXPECT_TRUE(pile.itms.empty());
    EXPECT_EQ(Saved(pile), 0);
}

TEST_F(WareHouseTest, TimerAddsCountedBoxesUpToCapacity) {
    WareHouse& pile = NewPile(3);
    pile.Init("shelf");
    // The default interval is half a second. Stopping two frames short and then going two frames
    // past it keeps rounding in the summed frame times from deciding the result.
    StepSeconds(0.5f - 2 * kDt);
    EXPECT_EQ(pile.curItemCount, 0);
    StepSeconds(4 * kDt);
    EXPECT_EQ(pile.curItemCount, 1);
    EXPECT_EQ(Saved(pile), 1);

    // Three boxes need about 1.5 s, so the time left over would add more if the capacity did not
    // hold.
    StepSeconds(5);
    EXPECT_EQ(pile.curItemCount, 3);
    EXPECT_EQ(Saved(pile), 3);
    ExpectBoxesInTheirCells(pile);
}

TEST_F(WareHouseTest, FullPileRefillsTheFreedCellAtTheFirstFrameAfterATake) {
    WareHouse& pile = NewPile(3);
    pile.Init("shelf");
    StepSeconds(4);
    ASSERT_EQ(pile.curItemCount, 3);
    engine::GameObject* top = pile.itms.back().get();
    const glm::vec3 topCell = top->transform().localPosition();

    EXPECT_EQ(pile.PlayerCollectItm(), top);
    EXPECT_EQ(pile.curItemCount, 2);
    EXPECT_EQ(Saved(pile), 2);
    // Handed over as it is: still in place, not destroyed.
    EXPECT_FALSE(top->destroyed());
    EXPECT_EQ(top->transform().parent(), pile.putpos.get());

    // A single frame is enough, not another half second: the interval ran out while the pile was
    // full, and only the capacity was holding the next box back.
    StepFrames(1);
    EXPECT_EQ(pile.curItemCount, 3);
    EXPECT_EQ(Saved(pile), 3);
    // The taken box still stands in the same cell, so matching positions alone would not prove
    // that a new box was made.
    ASSERT_NE(pile.itms.back().get(), top);
    ExpectNear(pile.itms.back()->transform().localPosition(), topCell, "refill");
}

TEST_F(WareHouseTest, TakingFromAnEmptyPileGivesNothing) {
    WareHouse& pile = NewPile(0);
    pile.Init("empty");
    // An empty pile yields null, and neither the counter nor the stored number may drop below
    // zero.
    EXPECT_EQ(pile.PlayerCollectItm(), nullptr);
    EXPECT_EQ(pile.curItemCount, 0);
    EXPECT_EQ(Saved(pile), 0);
}

TEST_F(WareHouseTest, InitWritesTheKeyOnce) {
    WareHouse& fresh = NewPile(0);
    fresh.Init("fresh");
    EXPECT_TRUE(prefs.HasKey("bar_itm_fresh"));
    EXPECT_EQ(prefs.GetInt("bar_itm_fresh"), 0);
    StepFrames(5);
    EXPECT_EQ(fresh.curItemCount, 0);
}

TEST_F(WareHouseTest, PileWithoutInitCountsUnderTheBareKey) {
    WareHouse& pile = NewPile(2);
    StepSeconds(2);
    EXPECT_EQ(pile.curItemCount, 2);
    EXPECT_EQ(prefs.GetInt("bar_itm_"), 2);
}

TEST_F(WareHouseTest, RebuildComesBackAboveCapacityWithoutCountingAgain) {
    prefs.SetInt("bar_itm_big", 40);
    WareHouse& pile = NewPile(10);
    pile.Init("big");
    // The first rebuilt box comes at once, then one per frame.
    EXPECT_EQ(pile.curItemCount, 1);
    StepFrames(39);
    EXPECT_EQ(pile.curItemCount, 40);
    // Capacity 10 limits the timer only. With 40 boxes restored the timer adds nothing more, and
    // the stored 40 is not raised to 80 by the rebuild.
    StepSeconds(5);
    EXPECT_EQ(pile.curItemCount, 40);
    EXPECT_EQ(Saved(pile), 40);
    ExpectBoxesInTheirCells(pile);
}

TEST_F(WareHouseTest, TimedBoxesDuringARebuildAreCountedAndTakeTheirOwnCells) {
    prefs.SetInt("bar_itm_busy", 40);
    WareHouse& pile = NewPile(10);
    // A zero interval makes a timed box due on each frame, so both routes append to the list in
    // turn until it reaches the capacity of 10. It is set before Init because Init starts the
    // rebuild.
    pile.spawntime = 0;
    pile.Init("busy");
    StepSeconds(2);
    // While the rebuild is below capacity the timer adds a counted box every frame.
    EXPECT_GT(pile.curItemCount, 40);
    // The stored number starts at 40 and rises with each timed box, while the rebuild still
    // delivers its 40; the two totals meet once the rebuild is done.
    EXPECT_EQ(Saved(pile), pile.curItemCount);
    ExpectBoxesInTheirCells(pile);
    std::set<const engine::GameObject*> distinct;
    for (const auto& box : pile.itms)
        distinct.insert(box.get());
    EXPECT_EQ(distinct.size(), pile.itms.size());
}

TEST_F(WareHouseTest, NamesItsKind) {
    const std::vector<std::pair<DeviceKind, std::string>> names = {
        {DeviceKind::iphone, "iphone"}, {DeviceKind::ipad, "ipad"}, {DeviceKind::mac, "mac"}};
    for (const auto& [kind, name] : names) {
        WareHouse& pile = testing_support::MakePile(scene, kind, testing_support::BoxTemplate());
        EXPECT_EQ(pile.GetTypes(), name);
    }
}

}  // namespace
