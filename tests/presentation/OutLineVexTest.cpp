/*
 * Checks the mesh effect that surrounds a text with an outline and a dropped copy, by passing
 * hand-made glyph vertices to ModifyMesh and comparing the result with the source. The result is
 * ten ranges as long as the input, so vertex i of range r is found at r * n + i. The font size
 * comes from the text on the same object, while distance, colour and alpha mode are set on the
 * effect itself. The working list is borrowed from the shared ListPool<UIVertex>, which outlives a
 * single call.
 */
#include "presentation/OutLineVex.h"

#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "engine/GameObject.h"
#include "presentation/ListPool.h"

namespace {

using engine::Color32;
using engine::UIVertex;
using Vex::UI::OutLineVex;

// The glyph quads of `glyphs` glyphs, six vertices each, every vertex at its
// own place so that a copy can be traced back to its source.
std::vector<UIVertex> Glyphs(int glyphs) {
    std::vector<UIVertex> mesh;
    for (int i = 0; i < glyphs * 6; ++i) {
        UIVertex v;
        v.position = {10.0f * i, 100.0f + i, 0.0f};
        // The alpha is below 255 on purpose: multiplied in, it changes the effect's 128 to 100, so
        // the two alpha modes can be told apart.
        v.color = {10, 20, 30, 200};
        v.uv0 = {0.1f * i, 0.5f};
        mesh.push_back(v);
    }
    return mesh;
}

// The references are initialised in the order of their declaration, so object has to stay first:
// the other two are components added to it.
class OutLineVexTest : public testing_support::SceneFixture {
protected:
    OutLineVexTest()
        : object(scene.CreateObject("label")),
          text(object.AddComponent<engine::Text>()),
          outline(object.AddComponent<OutLineVex>()) {
        text.fontSize = 50;
        outline.effectDistance = {1.0f, -1.0f};
    }

    engine::GameObject& object;
    engine::Text& text;
    OutLineVex& outline;
};

void ExpectMeshesEqual(const std::vector<UIVertex>& actual, const std::vector<UIVertex>& expected) {
    // The loop indexes both meshes by the size of the first, so unequal sizes have to stop here.
    // This ends the helper only; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].position, expected[i].position) << "vertex " << i;
        EXPECT_EQ(actual[i].color, expected[i].color) << "vertex " << i;
        EXPECT_EQ(actual[i].uv0, expected[i].uv0) << "vertex " << i;
    }
}

TEST_F(OutLineVexTest, InactiveEffectLeavesTheMeshAsBuilt) {
    const std::vector<UIVertex> built = Glyphs(2);
    for (bool disableComponent : {true, false}) {
        // The first pass disables the component on an active object, the second enables it on an
        // inactive object, so each condition is tested alone.
        outline.SetEnabled(!disableComponent);
        object.SetActive(disableComponent);
        std::vector<UIVertex> mesh = built;
        outline.ModifyMesh(mesh);
        ExpectMeshesEqual(mesh, built);
    }
}

TEST_F(OutLineVexTest, EmptyTextGivesAnEmptyMesh) {
    std::vector<UIVertex> mesh;
    outline.ModifyMesh(mesh);
    EXPECT_TRUE(mesh.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(OutLineVexTest, OneGlyphBecomesTenCopiesWithTheDropSixUnitsDown) {
    const std::vector<UIVertex> glyph = Glyphs(1);
    std::vector<UIVertex> mesh = glyph;
    outline.ModifyMesh(mesh);
    ASSERT_EQ(mesh.size(), 60u);
    for (int i = 0; i < 6; ++i) {
        // At font size 50 the drop is 0.12 × 50 = 6. Range 4, which starts at vertex 4 × 6 = 24,
        // is the dropped copy without an outline offset, and range 9, from vertex 54, is the glyph
        // itself.
        EXPECT_EQ(mesh[24 + i].position, glyph[i].position + glm::vec3(0.0f, -6.0f, 0.0f));
        EXPECT_EQ(mesh[54 + i].position, glyph[i].position);
    }
}

// Ten ranges of N vertices, in drawing order, with the offset of each from
// the glyph it copies, as multiples of (dx, dy) plus the drop.
struct Range {
    float sx, sy;
    bool drop;
};
// The unmoved text has to be the last range, or the coloured copies would be drawn over it.
constexpr Range kLayout[] = {
    {1, 1, false}, {1, -1, false}, {-1, 1, false}, {-1, -1, false}, {0, 0, true},
    {1, 1, true},  {1, -1, true},  {-1, 1, true},  {-1, -1, true},  {0, 0, false},
};

TEST_F(OutLineVexTest, LayoutOfTheCopiesFollowsTheFontSizeButNotTheDistance) {
    // The two distances differ, so that swapping x and y in the effect would show.
    outline.effectDistance = {2.0f, 3.0f};
    outline.effectColor = {1.0f, 0.5f, 0.0f, 0.5f};
    struct Case {
        float fontSize;
        bool useGraphicAlpha;
        std::uint8_t shadowAlpha;
    };
    // Effect alpha 128; with the graphic's alpha 200 it becomes 128 × 200 / 255.
    for (const Case& c : {Case{50, true, 100}, Case{25, false, 128}}) {
        text.fontSize = c.fontSize;
        outline.useGraphicAlpha = c.useGraphicAlpha;
        const std::vector<UIVertex> glyphs = Glyphs(2);
        const std::size_t n = glyphs.size();
        std::vector<UIVertex> mesh = glyphs;
        outline.ModifyMesh(mesh);
        ASSERT_EQ(mesh.size(), 10 * n);

        for (std::size_t range = 0; range < 10; ++range) {
            const Range& r = kLayout[range];
            // For range 6 at font size 25 the drop is 3, which gives an offset of (2, -3 - 3),
            // that is (2, -6).
            const glm::vec3 offset(r.sx * 2.0f, r.sy * 3.0f - (r.drop ? 0.12f * c.fontSize : 0.0f),
                                   0.0f);
            const Color32 shadow{255, 128, 0, c.shadowAlpha};
            for (std::size_t i = 0; i < n; ++i) {
                const UIVertex& v = mesh[range * n + i];
                EXPECT_NEAR(v.position.x, glyphs[i].position.x + offset.x, 1e-4f)
                    << "range " << range << ", vertex " << i << ", font " << c.fontSize;
                EXPECT_NEAR(v.position.y, glyphs[i].position.y + offset.y, 1e-4f)
                    << "range " << range << ", vertex " << i << ", font " << c.fontSize;
                EXPECT_EQ(v.uv0, glyphs[i].uv0);
                EXPECT_EQ(v.color, range == 9 ? glyphs[i].color : shadow)
                    << "range " << range << ", vertex " << i;
            }
        }
    }
}

TEST_F(OutLineVexTest, WarmPoolLendsTheSameListWithoutRegrowingIt) {
    std::vector<UIVertex> mesh = Glyphs(3);
    // The first call warms the pool: the list it borrowed has grown to the size of the result and
    // is back, so none is active afterwards.
    outline.ModifyMesh(mesh);
    const auto& shared = Vex::ListPool<UIVertex>::Shared();
    const int created = shared.countAll();
    EXPECT_EQ(shared.countActive(), 0);

    std::vector<UIVertex>& list = Vex::ListPool<UIVertex>::Get();
    // A vector that grows moves its storage, so finding the same address after the second call
    // shows that no new allocation was needed. Three glyphs have 18 vertices and need room for
    // 180.
    const UIVertex* storage = list.data();
    EXPECT_GE(list.capacity(), 10 * Glyphs(3).size());
    // It has to go back before the next ModifyMesh, which could not borrow this list otherwise and
    // would create another.
    Vex::ListPool<UIVertex>::Release(list);

    mesh = Glyphs(3);
    outline.ModifyMesh(mesh);
    std::vector<UIVertex>& again = Vex::ListPool<UIVertex>::Get();
    EXPECT_EQ(&again, &list);
    EXPECT_EQ(again.data(), storage);
    EXPECT_EQ(shared.countAll(), created);
    Vex::ListPool<UIVertex>::Release(again);
}

TEST_F(OutLineVexTest, WithoutATextTheMeshStaysAsBuiltAndItIsSaidOnce) {
    OutLineVex& bare = scene.CreateObject("bare").AddComponent<OutLineVex>();
    const std::vector<UIVertex> built = Glyphs(1);
    // The second rebuild shows that the missing text is not reported again each time the mesh is
    // built.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        std::vector<UIVertex> mesh = built;
        bare.ModifyMesh(mesh);
        ExpectMeshesEqual(mesh, built);
    }
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(bare.text(), nullptr);
}

}  // namespace
