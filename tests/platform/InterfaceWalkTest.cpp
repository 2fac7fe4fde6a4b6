/*
 * Builds small canvas trees in a test scene and checks two queries on them: the order in which
 * interface objects are visited, and which button lies under a point. Both depend on the canvases'
 * sorting order, but in opposite senses: the walk visits the lowest canvas first, while the button
 * search prefers the highest.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "platform/hud/InterfaceWalk.h"

namespace {

class InterfaceWalkTest : public testing_support::SceneFixture {
protected:
    engine::GameObject& Canvas(const char* name, int sortingOrder) {
        engine::GameObject& root = scene.CreateObject(name);
        root.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
        return root;
    }
    engine::GameObject& Child(engine::GameObject& parent, const char* name) {
        return scene.CreateObject(name, &parent.transform());
    }
    engine::Button& AddButton(engine::GameObject& parent, const char* name, glm::vec2 at,
                              glm::vec2 size) {
        engine::GameObject& object = Child(parent, name);
        object.transform().SetPosition({at.x, at.y, 0});
        engine::Button& button = object.AddComponent<engine::Button>();
        button.size = size;
        return button;
    }
    // Records names in the order of the callbacks, so that comparing the list checks order and
    // omissions together.
    std::vector<std::string> Visited() const {
        std::vector<std::string> names;
        platform::ForEachInterfaceObject(
            scene, [&](const engine::GameObject& object) { names.push_back(object.name); });
        return names;
    }
};

TEST_F(InterfaceWalkTest, CanvasesBySortingOrderThenDepthFirstSkippingInactive) {
    engine::GameObject& top = Canvas("Top", 5);
    engine::GameObject& panel = Child(top, "Panel");
    Child(panel, "Label");
    Child(top, "Badge");
    engine::GameObject& bottom = Canvas("Bottom", -1);
    engine::GameObject& hidden = Child(bottom, "Hidden");
    Child(hidden, "UnderHidden");
    Child(bottom, "Shown");
    hidden.SetActive(false);
    scene.CreateObject("World object");
    engine::GameObject& off = Canvas("Switched off", 0);
    Child(off, "Never");
    off.GetComponent<engine::Canvas>()->SetEnabled(false);

    // Bottom comes first through its order of -1, although it was created after Top. The canvas
    // roots themselves are not reported, and an inactive object takes its children out with it.
    EXPECT_EQ(Visited(), (std::vector<std::string>{"Shown", "Panel", "Label", "Badge"}));
}

TEST_F(InterfaceWalkTest, ButtonAtFindsTheTopmostEnabledButtonUnderThePoint) {
    engine::GameObject& lower = Canvas("Lower", 0);
    engine::GameObject& upper = Canvas("Upper", 1);
    engine::Button& wide = AddButton(lower, "Wide", {300, 200}, {400, 100});
    engine::Button& small = AddButton(upper, "Small", {300, 200}, {50, 50});

    EXPECT_EQ(platform::ButtonAt(scene, {300, 200}), &small);
    // Positions are button centres: the wide one spans x 100 to 500 and y 150 to 250, so x 480
    // hits it but misses the small one, which ends at 325, and x 510 misses both.
    EXPECT_EQ(platform::ButtonAt(scene, {480, 240}), &wide);
    EXPECT_EQ(platform::ButtonAt(scene, {510, 200}), nullptr);

    small.SetEnabled(false);
    EXPECT_EQ(platform::ButtonAt(scene, {300, 200}), &wide);

    // A scaled button covers its scaled rectangle.
    small.SetEnabled(true);
    // Four times 50 is 200, so the button now spans x 200 to 400 and y 100 to 300. The point's y
    // of 290 lies outside the wide button, so only the scaled one can answer.
    small.transform().SetLocalScale({4, 4, 1});
    EXPECT_EQ(platform::ButtonAt(scene, {390, 290}), &small);
}

}  // namespace
