/*
 * Checks that an anchored widget keeps its offset from a point of the screen when the screen size
 * changes. The tests place widgets, register them with ScreenAnchor::Keep, change
 * `scene.screenSize` and step one frame, after which the new positions must show.
 */
#include "engine/ScreenAnchor.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace {

using engine::ScreenAnchor;

class ScreenAnchorTest : public testing_support::SceneFixture {
protected:
    engine::GameObject& Widget(glm::vec2 at) {
        engine::GameObject& widget = scene.CreateObject("Widget");
        widget.transform().SetPosition({at, 0});
        return widget;
    }
};

TEST_F(ScreenAnchorTest, KeepsItsPlaceRelativeToItsEdgeWhenTheWindowChanges) {
    scene.screenSize = {1280, 720};
    struct Case {
        glm::vec2 anchor;
        glm::vec2 placed;
        // The anchor times the new size, plus the old offset. In the first case the anchor point
        // moves from (640, 720) to (960, 1080), and the offset (-30, -50) gives (930, 1030).
        glm::vec2 afterResize;
    };
    // Placed on a 1280x720 screen, then the window grows to 1920x1080.
    const Case cases[] = {
        {{0.5f, 1}, {610, 670}, {930, 1030}},
        {{0, 1}, {80, 675}, {80, 1035}},
        {{0.5f, 0.5f}, {640, 360}, {960, 540}},
        {{1, 0}, {1200, 40}, {1840, 40}},
    };
    std::vector<engine::GameObject*> widgets;
    for (const Case& c : cases) {
        engine::GameObject& widget = Widget(c.placed);
        ScreenAnchor::Keep(widget, c.anchor);
        EXPECT_EQ(glm::vec2(widget.transform().position()), c.placed) << "keeps its place at once";
        widgets.push_back(&widget);
    }
    scene.screenSize = {1920, 1080};
    StepFrames(1);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        EXPECT_EQ(glm::vec2(widgets[i]->transform().position()), cases[i].afterResize) << i;
    }
}

TEST_F(ScreenAnchorTest, ChildrenMoveWithTheirAnchoredParent) {
    engine::GameObject& panel = Widget({640, 360});
    engine::GameObject& label = scene.CreateObject("Label", &panel.transform());
    label.transform().SetPosition({660, 400, 0});
    ScreenAnchor::Keep(panel, {0.5f, 0.5f});
    scene.screenSize = {800, 600};
    StepFrames(1);
    // The centre moves from (640, 360) to (400, 300), so the label shifts by (-240, -60) with its
    // parent.
    EXPECT_EQ(glm::vec2(label.transform().position()), glm::vec2(420, 340));
}

}  // namespace
