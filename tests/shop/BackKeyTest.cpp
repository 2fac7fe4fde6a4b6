/*
 * Opens three panels of the built shop together, then presses Escape once per panel and once more.
 * After each press the panels' own state shows what closed, and BackKey::Top() must name the next
 * one in line. The panels are reached through the BackKey found in the scene, so the shop has to
 * be built before that pointer is taken.
 */
#include "shop/feel/BackKey.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "shop/scene/ShopScene.h"

namespace {

using namespace shopfloor;

/// The shop with every panel a player can open at once open.
class BackKeyTest : public testing_support::SceneFixture {
protected:
    BackKeyTest() {
        shop::BuildShopScene(scene);
        StepFrames(1);
        back = scene.FindObjectOfType<shop::BackKey>();
        back->staffPanel->SetActive(true);
        back->options->OnClickOption();
        back->infoScreen->Toggle();
        // The options panel has slid out by now.
        StepSeconds(0.5f);
    }

    void PressBack() {
        // The key is only queued here, so frames must run before it can close anything. Half a
        // second is the same wait the options panel gets in the constructor.
        scene.input.QueueKeyDown(engine::KeyCode::Escape);
        StepSeconds(0.5f);
    }

    bool InfoOpen() const { return back->infoScreen->panel->activeSelf(); }
    bool OptionsOpen() const { return back->options->PanelShown(); }
    bool StaffOpen() const { return back->staffPanel->activeSelf(); }

    shop::BackKey* back = nullptr;
};

TEST_F(BackKeyTest, EachPressClosesTheTopmostOpenPanelAndThenNothing) {
    ASSERT_TRUE(InfoOpen() && OptionsOpen() && StaffOpen());
    EXPECT_EQ(back->Top(), shop::BackKey::Panel::Info);
    PressBack();
    EXPECT_FALSE(InfoOpen()) << "the information screen first";
    EXPECT_TRUE(OptionsOpen() && StaffOpen());
    EXPECT_EQ(back->Top(), shop::BackKey::Panel::Options);
    PressBack();
    EXPECT_FALSE(OptionsOpen()) << "then the options panel";
    EXPECT_TRUE(StaffOpen());
    EXPECT_EQ(back->Top(), shop::BackKey::Panel::Staff);
    PressBack();
    EXPECT_FALSE(StaffOpen()) << "then the staff panel";
    EXPECT_EQ(back->Top(), shop::BackKey::Panel::None);
    // With nothing left open, a further press must not bring a panel back.
    PressBack();
    EXPECT_FALSE(InfoOpen() || OptionsOpen() || StaffOpen());
}

}  // namespace
