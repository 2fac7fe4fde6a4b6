/*
 * Drives the options object through its click handlers and stepped scene time, then reads back the
 * saved switches, the sprites, the panel's position and the playing clips. A test writes any saved
 * values first and then calls Build, since the switches are restored while the object starts.
 * Build also fills the pointers that the helpers and the tests use, so nothing else may be called
 * before it. Vibrations go to a recording bridge owned by the fixture.
 */
#include "presentation/OptionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "RecordingVibrationBridge.h"
#include "SceneFixture.h"
#include "presentation/EffectClips.h"
#include "presentation/MultiHaptic.h"

namespace {

using shopfloor::OptionManager;

class OptionManagerTest : public testing_support::SceneFixture {
protected:
    OptionManagerTest() { shopfloor::MultiHaptic::UseBridge(&haptics); }
    // The bridge is a member of this fixture, so it is taken out here, before the members are
    // destroyed and MultiHaptic would be left with a dangling pointer.
    ~OptionManagerTest() override { shopfloor::MultiHaptic::UseBridge(nullptr); }

    /// The options object as a scene sets it up, with the panel hidden at `leftSide`'s edge.
    OptionManager& Build(bool leftSide = true) {
        // The tests read sprites, mute state and instance right after Build returns, without
        // stepping a frame, so the start-up that restores them has to be complete by the end of
        // this call.
        scene.Build([&] {
            engine::GameObject& object = scene.CreateObject("Options");
            options = &object.AddComponent<OptionManager>();
            options->左侧 = leftSide;
            panel = &scene.CreateObject("Panel");
            // The starting x has to agree with the side chosen above: -200 for the left, 200 for
            // the right. The height of 30 is not zero, so a slide that also reset y would be
            // noticed.
            panel->transform().SetLocalPosition({leftSide ? -200.0f : 200.0f, 30, 0});
            options->popDownPanel = panel;
            options->Img_sound = scene.CreateObject("Sound").AddComponent<engine::Image>();
            options->Img_haptic = scene.CreateObject("Haptic").AddComponent<engine::Image>();
            options->as_other = object.AddComponent<engine::AudioSource>();
            options->as_back = scene.CreateObject("Back").AddComponent<engine::AudioSource>();
            const shopfloor::EffectClips clips = shopfloor::SynthesizeEffectClips();
            options->ac_click = clips.click;
            options->ac_hold = clips.hold;
            options->ac_success = clips.success;
            options->ac_failed = clips.failed;
            options->ac_package = clips.package;
            options->ac_packagept = clips.packagePut;
            options->ac_money = clips.money;
            options->sp_sound = {"sound_on", "sound_off"};
            options->sp_haptic = {"haptic_on", "haptic_off"};
        });
        return *options;
    }

    float PanelX() const { return panel->transform().localPosition().x; }
    std::string SoundSprite() const { return options->Img_sound->overrideSprite; }
    std::string HapticSprite() const { return options->Img_haptic->overrideSprite; }

    testing_support::RecordingVibrationBridge haptics;
    OptionManager* options = nullptr;
    engine::GameObject* panel = nullptr;
};

TEST_F(OptionManagerTest, FirstStartSwitchesBothOn) {
    Build();
    EXPECT_EQ(prefs.GetInt("Sound"), 1);
    EXPECT_EQ(prefs.GetInt("Haptic"), 1);
    EXPECT_EQ(SoundSprite(), "sound_on");
    EXPECT_EQ(HapticSprite(), "haptic_on");
    EXPECT_FALSE(options->as_other->mute());
    EXPECT_EQ(OptionManager::instance, options);
}

TEST_F(OptionManagerTest, StoredSwitchesAreRestoredAndNothingElseIsWritten) {
    struct Case {
        int sound;
        int haptic;
        const char* soundSprite;
        const char* hapticSprite;
    };
    // Only exactly 1 shows as on.
    for (const Case& c :
         {Case{0, 1, "sound_off", "haptic_on"}, Case{1, 0, "sound_on", "haptic_off"},
          Case{2, 5, "sound_off", "haptic_off"}}) {
        // The values are stored before each Build, which creates a new options object and points
        // the fixture at it, so the checks below read the newest one. With 2 stored for the sound,
        // the sprite is off and the source muted, yet the stored value stays 2 and is not tidied
        // to 0.
        prefs.SetInt("Sound", c.sound);
        prefs.SetInt("Haptic", c.haptic);
        Build();
        EXPECT_EQ(SoundSprite(), c.soundSprite) << "Sound " << c.sound;
        EXPECT_EQ(HapticSprite(), c.hapticSprite) << "Haptic " << c.haptic;
        EXPECT_EQ(options->as_other->mute(), c.sound != 1);
        EXPECT_EQ(prefs.GetInt("Sound"), c.sound);
        EXPECT_EQ(prefs.GetInt("Haptic"), c.haptic);
    }
}

TEST_F(OptionManagerTest, SavedSoundOffMutesBeforeAnySoundPlays) {
    prefs.SetInt("Sound", 0);
    Build();
    options->OnCash();
    options->OnClick();
    EXPECT_FALSE(options->as_other->isPlaying());
}

TEST_F(OptionManagerTest, ShownPanelHidesItselfFiveSecondsLater) {
    Build();
    options->OnClickOption();
    // The slide takes more than 0.1 and at most 0.25 seconds. The steps add up to 4.85 seconds
    // when the panel is last seen in place, and to 5.35 at the end, which leaves the hide due at 5
    // seconds time to finish its slide.
    StepSeconds(0.1f);
    EXPECT_LT(PanelX(), 0);
    EXPECT_GT(PanelX(), -200);
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(PanelX(), 0);
    EXPECT_FLOAT_EQ(panel->transform().localPosition().y, 30) << "only x moves";
    StepSeconds(4.6f);
    EXPECT_FLOAT_EQ(PanelX(), 0);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(PanelX(), -200);
    EXPECT_FALSE(options->IsInvoking("HidePanel"));
}

TEST_F(OptionManagerTest, HidingByTheButtonCancelsTheAutomaticHide) {
    Build();
    options->OnClickOption();
    StepSeconds(1);
    options->OnClickOption();
    EXPECT_FALSE(options->IsInvoking("HidePanel"));
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(PanelX(), -200);
    // Shown again: only the new automatic hide is due, five seconds after this click.
    options->OnClickOption();
    // The panel was shown again at 1.25 seconds, so this step ends at 5.75. A first hide that had
    // survived would have run at 5 seconds and moved the panel by now; the new one is due at 6.25.
    StepSeconds(4.5f);
    EXPECT_FLOAT_EQ(PanelX(), 0);
    StepSeconds(0.8f);
    EXPECT_FLOAT_EQ(PanelX(), -200);
}

TEST_F(OptionManagerTest, SecondClickWhileSlidingInSchedulesASecondHide) {
    Build();
    options->OnClickOption();
    StepSeconds(0.1f);
    ASSERT_LT(PanelX(), 0);
    // The panel has not reached 0 yet, so this click counts as another request to show it, and a
    // second hide is scheduled without cancelling the first. They fall due at 5.0 and 5.1 seconds.
    // The check after the 4.65 second step is made at 5.05, between the two, where the first is
    // sliding the panel and the second is still pending.
    options->OnClickOption();
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(PanelX(), 0);
    StepSeconds(4.65f);  // the first hide is under way
    EXPECT_LT(PanelX(), 0);
    EXPECT_TRUE(options->IsInvoking("HidePanel"));
    StepSeconds(0.5f);
    EXPECT_FALSE(options->IsInvoking("HidePanel"));
    EXPECT_FLOAT_EQ(PanelX(), -200);
}

TEST_F(OptionManagerTest, RightSidePanelSlidesFromPlusTwoHundred) {
    Build(false);
    options->OnClickOption();
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(PanelX(), 0);
    options->OnClickOption();
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(PanelX(), 200);
    // This passes the moment, five seconds after the first click, at which the automatic hide
    // would have run; the panel has to stay at its right edge.
    StepSeconds(6);
    EXPECT_FLOAT_EQ(PanelX(), 200);
}

TEST_F(OptionManagerTest, VibrationSwitchVibratesOnlyWhenSwitchedOn) {
    Build();
    options->OnClickHaptic();
    EXPECT_EQ(prefs.GetInt("Haptic"), 0);
    EXPECT_EQ(HapticSprite(), "haptic_off");
    EXPECT_TRUE(haptics.vibrations.empty());

    options->OnClickHaptic();
    EXPECT_EQ(prefs.GetInt("Haptic"), 1);
    EXPECT_EQ(HapticSprite(), "haptic_on");
    // The list covers the whole test, so a single entry also shows that switching off added none.
    EXPECT_EQ(haptics.vibrations, std::vector<std::int64_t>{10});
}

TEST_F(OptionManagerTest, UnknownSwitchValueClicksToOn) {
    prefs.SetInt("Sound", 7);
    prefs.SetInt("Haptic", 3);
    Build();
    // Neither 7 nor 3 is 1, so both switches show as off, and one click has to turn them on
    // instead of storing 0.
    options->OnClickSound();
    options->OnClickHaptic();
    EXPECT_EQ(prefs.GetInt("Sound"), 1);
    EXPECT_EQ(prefs.GetInt("Haptic"), 1);
    EXPECT_EQ(SoundSprite(), "sound_on");
    EXPECT_FALSE(options->as_other->mute());
}

TEST_F(OptionManagerTest, SoundOffStopsThePlayingClipButNotTheBackSource) {
    Build();
    // Played directly on the second source, so that there is something running there which the
    // sound switch must leave alone.
    options->as_back->PlayOneShot(options->ac_success);
    options->OnCash();
    StepFrames(3);
    ASSERT_TRUE(options->as_other->isPlaying());

    options->OnClickSound();
    EXPECT_EQ(prefs.GetInt("Sound"), 0);
    EXPECT_EQ(SoundSprite(), "sound_off");
    EXPECT_FALSE(options->as_other->isPlaying());
    // Tried while the sound is off: the effect must not start the muted source again.
    options->OnFall();
    EXPECT_FALSE(options->as_other->isPlaying());
    EXPECT_FALSE(options->as_back->mute());
    EXPECT_TRUE(options->as_back->isPlaying());
    // The recorder has been listening since Build, so one entry of 10 is the total for OnCash, the
    // sound switch and OnFall together.
    EXPECT_EQ(haptics.vibrations, std::vector<std::int64_t>{10}) << "vibration is still on";

    options->OnClickSound();
    EXPECT_FALSE(options->as_other->mute());
}

TEST_F(OptionManagerTest, EachEffectPlaysItsOwnClipOnce) {
    Build();
    OptionManager& o = *options;
    // Each handler is paired with the address of the clip field it should play. The order matters,
    // because the voices are compared with this table by index.
    const std::pair<std::function<void()>, const engine::AudioClip*> cases[] = {
        {[&] { o.OnPackage(); }, &o.ac_package}, {[&] { o.OnPackagePut(); }, &o.ac_packagept},
        {[&] { o.OnCash(); }, &o.ac_money},      {[&] { o.OnSuccess(); }, &o.ac_success},
        {[&] { o.OnFailed(); }, &o.ac_failed},   {[&] { o.OnClick(); }, &o.ac_click},
        {[&] { o.OnFall(); }, &o.ac_hold},
    };
    // No frame is stepped between the calls, so all the clips are still held as voices when they
    // are read, in the order in which they were started.
    for (const auto& [play, clip] : cases)
        play();
    const auto voices = o.as_other->voices();
    ASSERT_EQ(voices.size(), std::size(cases));
    for (std::size_t i = 0; i < voices.size(); ++i)
        EXPECT_EQ(voices[i].clip.id(), cases[i].second->id()) << "effect " << i;
}

}  // namespace
