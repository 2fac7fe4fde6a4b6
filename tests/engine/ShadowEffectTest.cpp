/*
 * Checks how a shadow is added to a vertex list, and how float colours become bytes. The fixture
 * builds three vertices, and the tests pass the list or a copy to ApplyShadowZeroAlloc, then look
 * at its size, order, positions and colours.
 */
#include "engine/ShadowEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "SceneFixture.h"
#include "engine/GameObject.h"

namespace {

using engine::Color32;
using engine::UIVertex;

// Opens the shadow-copy operation to the test, as a derived effect uses it.
class CopyingEffect : public engine::ShadowEffect {
public:
    using ShadowEffect::ApplyShadowZeroAlloc;
};

class ShadowEffectTest : public testing_support::SceneFixture {
protected:
    ShadowEffectTest() : effect(scene.CreateObject("effect").AddComponent<CopyingEffect>()) {
        for (int i = 0; i < 3; ++i) {
            UIVertex v;
            v.position = {1.0f * i, 2.0f * i, 5.0f};
            v.color = {1, 2, 3, 102};
            verts.push_back(v);
        }
    }

    CopyingEffect& effect;
    std::vector<UIVertex> verts;
};

TEST_F(ShadowEffectTest, RangeBecomesTheShadowAndItsOriginalsMoveToTheEnd) {
    // The end is exclusive: vertices 1 and 2 turn into the shadow in place, shifted by (4, -1),
    // and their two originals are appended, which makes five.
    effect.ApplyShadowZeroAlloc(verts, {255, 0, 0, 200}, 1, 3, 4.0f, -1.0f);
    ASSERT_EQ(verts.size(), 5u);
    EXPECT_EQ(verts[0].position, glm::vec3(0, 0, 5));
    EXPECT_EQ(verts[1].position, glm::vec3(5, 1, 5));
    EXPECT_EQ(verts[2].position, glm::vec3(6, 3, 5));
    // 200 × 102 / 255 with the graphic's alpha.
    EXPECT_EQ(verts[1].color, (Color32{255, 0, 0, 80}));
    EXPECT_EQ(verts[3].position, glm::vec3(1, 2, 5));
    EXPECT_EQ(verts[4].position, glm::vec3(2, 4, 5));
    EXPECT_EQ(verts[4].color, (Color32{1, 2, 3, 102}));

    effect.useGraphicAlpha = false;
    effect.ApplyShadowZeroAlloc(verts, {0, 0, 255, 200}, 0, 1, 0.0f, 0.0f);
    EXPECT_EQ(verts[0].color, (Color32{0, 0, 255, 200}));
}

TEST_F(ShadowEffectTest, EmptyOrOutOfListRangesAddNothingBeyondTheList) {
    struct Case {
        std::size_t start, end, size;
    };
    // An empty, a reversed and a wholly outside range add nothing. For 1..99 the end is cut to the
    // list's 3, so two vertices are added and the size becomes 5.
    for (const Case& c : {Case{2, 2, 3}, Case{3, 1, 3}, Case{5, 9, 3}, Case{1, 99, 5}}) {
        std::vector<UIVertex> copy = verts;
        effect.ApplyShadowZeroAlloc(copy, {}, c.start, c.end, 1.0f, 1.0f);
        EXPECT_EQ(copy.size(), c.size) << c.start << ".." << c.end;
    }
}

TEST(Color32Test, ChannelsAreClampedAndRounded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.5 × 255 = 127.5 rounds up to 128, and values outside 0..1 are clamped first. Not-a-number
    // becomes 0.
    EXPECT_EQ(Color32::From({0.5f, 1.7f, -0.2f, 1.0f}), (Color32{128, 255, 0, 255}));
    EXPECT_EQ(Color32::From({nan, 0.1f, 0.0f, 0.999f}), (Color32{0, 26, 0, 255}));
}

}  // namespace
