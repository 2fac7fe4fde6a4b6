#include "shop/feel/HandStackLook.h"

#include <gtest/gtest.h>

namespace {

using shopfloor::shop::HandStackLook;

// The drawn height of a stack of `count` boxes, in the boxes' own steps.
float DrawnHeight(const HandStackLook& look, int count) {
    return static_cast<float>(count) * look.ScaleFor(count).y;
}

TEST(HandStackLookTest, AShortStackIsDrawnFullSizeAndATallOneAsACompactPileOfFlatBoxes) {
    const HandStackLook look;
    EXPECT_EQ(look.ScaleFor(1), glm::vec3(look.fullScale));
    EXPECT_EQ(look.ScaleFor(look.fullCount), glm::vec3(look.fullScale));

    const float shortHeight = DrawnHeight(look, look.fullCount);
    float lastHeight = shortHeight;
    for (const int count : {6, 10, 30, 71, 150}) {
        SCOPED_TRACE(count);
        const glm::vec3 scale = look.ScaleFor(count);
        // Every box more still shows.
        EXPECT_GT(DrawnHeight(look, count), lastHeight);
        lastHeight = DrawnHeight(look, count);
        // Boxes still read as boxes: wider than they are flat, never a thin pole.
        EXPECT_GT(scale.x, scale.y);
        EXPECT_GT(scale.x, look.fullScale * 0.4f);
    }
    // 71 boxes stand about three times as tall as five, not fourteen.
    EXPECT_LT(DrawnHeight(look, 71), shortHeight * 3);
}

}  // namespace
