/*
 * Builds the options panel and the tutorial guide under one canvas, without the rest of the shop,
 * and checks their wiring and behaviour. Tests press buttons through Click, step the scene's time,
 * then look at the sprites, the saved switches, the panel's place and the two audio sources.
 * as_other carries the clicks and as_back the looping tune, so each can be checked apart.
 */
#include "shop/looks/OptionsTemplates.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/Button.h"
#include "engine/Canvas.h"

namespace {

using namespace shopfloor;

class OptionsTemplatesTest : public testing_support::SceneFixture {
protected:
    OptionsTemplatesTest() {
        scene.Build([&] {
            engine::GameObject& root = scene.CreateObject("UIRoot");
            root.tag = "UIRoot";
            root.AddComponent<engine::Canvas>();
            options = &shop::BuildOptionsPanel(scene, root.transform());
            guide = &shop::BuildTutorialGuide(scene, root.transform());
        });
    }

    // A missing button fails the test here, but ASSERT_NE leaves just this helper, so the calling
    // test goes on.
    static void Click(const engine::Transform* button) {
        ASSERT_NE(button, nullptr);
        button->gameObject().GetComponent<engine::Button>()->Click();
    }
    // Takes the first child of the tagged root, so it depends on the options being built before
    // the guide. Another name there gives null, which Click reports.
    const engine::Transform* OptionsButton() const {
        const engine::Transform& root = *scene.FindWithTag("UIRoot")->transform().GetChild(0);
        return root.gameObject().name == "OptionsButton" ? &root : nullptr;
    }
    // Takes the position as the panel's centre and adds half its width: a panel 200 wide at x =
    // -100 ends at 0, just out of sight.
    float PanelRightEdge() const {
        const engine::GameObject& panel = *options->popDownPanel;
        return panel.transform().position().x + panel.GetComponent<engine::Image>()->size.x / 2;
    }

    OptionManager* options = nullptr;
    LearnManager* guide = nullptr;
};

TEST_F(OptionsTemplatesTest, OptionsComeWiredWithSwitchesOnAndClipsReady) {
    EXPECT_EQ(OptionManager::instance, options);
    EXPECT_EQ(options->Img_sound->overrideSprite, "sound_on");
    EXPECT_EQ(options->Img_haptic->overrideSprite, "haptic_on");
    ASSERT_TRUE(options->as_other);
    ASSERT_TRUE(options->as_back);
    EXPECT_NE(options->as_other, options->as_back);
    for (const engine::AudioClip* clip :
         {&options->ac_click, &options->ac_hold, &options->ac_success, &options->ac_failed,
          &options->ac_package, &options->ac_packagept, &options->ac_money}) {
        EXPECT_FALSE(clip->empty());
    }
}

TEST_F(OptionsTemplatesTest, AShopThatPlaysWithoutASoundDeviceMakesNoSamples) {
    // The tune loops and a click sounds, but nothing asks for their samples.
    StepSeconds(1);
    Click(OptionsButton());
    StepSeconds(1);
    // The tune must really be playing, or the check for missing samples would prove nothing.
    ASSERT_TRUE(options->as_back->isPlaying());
    const engine::AudioClip tune = options->as_back->voices().front().clip;
    EXPECT_FALSE(tune.samplesMade());
    for (const engine::AudioClip* clip :
         {&options->ac_click, &options->ac_hold, &options->ac_success, &options->ac_failed,
          &options->ac_package, &options->ac_packagept, &options->ac_money}) {
        EXPECT_FALSE(clip->samplesMade()) << clip->name();
    }
}

TEST_F(OptionsTemplatesTest, TheButtonSlidesThePanelOnScreenWithAClick) {
    EXPECT_LE(PanelRightEdge(), 0) << "hidden off the left edge";
    Click(OptionsButton());
    EXPECT_TRUE(options->as_other->isPlaying());
    StepSeconds(0.3f);
    EXPECT_GT(PanelRightEdge(), 0);
    EXPECT_GE(options->popDownPanel->transform().position().x, 0);
    // No second click is made: the panel goes back by itself within these five seconds.
    StepSeconds(5);
    EXPECT_LE(PanelRightEdge(), 0);
}

TEST_F(OptionsTemplatesTest, SwitchButtonsToggleTheSavedSwitches) {
    Click(&options->Img_sound->transform());
    EXPECT_EQ(prefs.GetInt("Sound"), 0);
    EXPECT_EQ(options->Img_sound->overrideSprite, "sound_off");
    // No frame is stepped since the press, so the click must be started or withheld while the
    // press is handled.
    EXPECT_FALSE(options->as_other->isPlaying()) << "switching sound off is silent";
    Click(&options->Img_sound->transform());
    EXPECT_TRUE(options->as_other->isPlaying()) << "switching it on clicks";

    Click(&options->Img_haptic->transform());
    EXPECT_EQ(prefs.GetInt("Haptic"), 0);
    EXPECT_EQ(options->Img_haptic->overrideSprite, "haptic_off");
}

TEST_F(OptionsTemplatesTest, TheTuneLoopsQuietlyOnTheMusicSourceWhileSoundIsOn) {
    StepFrames(1);
    ASSERT_EQ(options->as_back->voices().size(), 1u);
    // A copy, since the voice's id is compared again after the source has played on.
    const engine::AudioSource::Voice tune = options->as_back->voices()[0];
    EXPECT_TRUE(tune.loop);
    EXPECT_GT(tune.clip.length(), 4.0);
    EXPECT_LT(tune.volumeScale * options->as_back->volume, 0.5f) << "under the effects";
    // One second past the clip's length: a tune started anew would show as another id or a second
    // voice.
    StepSeconds(static_cast<float>(tune.clip.length()) + 1);
    ASSERT_EQ(options->as_back->voices().size(), 1u);
    EXPECT_EQ(options->as_back->voices()[0].id, tune.id) << "the one loop plays on";

    Click(&options->Img_sound->transform());
    // The tune is checked a frame after the switch, unlike the click sound, which is checked at
    // once.
    StepFrames(1);
    EXPECT_FALSE(options->as_back->isPlaying());
    EXPECT_FALSE(options->as_back->mute()) << "the switch stops the tune, it mutes only effects";
    Click(&options->Img_sound->transform());
    StepFrames(1);
    EXPECT_TRUE(options->as_back->isPlaying());
}

TEST_F(OptionsTemplatesTest, TutorialStartsAtTheFirstTip) {
    guide->UpdateLeadPart();
    EXPECT_TRUE(guide->t1->activeSelf());
    for (const auto* hidden : {&guide->t2, &guide->t3, &guide->lead1, &guide->lead2, &guide->a2})
        EXPECT_FALSE((*hidden)->activeSelf());
    EXPECT_TRUE(guide->a1->activeSelf());
}

}  // namespace
