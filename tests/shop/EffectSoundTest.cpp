/*
 * Checks which events make a sound, by watching the one audio source that the options panel owns.
 * Effects are instantiated from their prefabs, and box sounds are provoked by changing the carried
 * count on a bare figure. Frames run after each step, and the source's voices then tell whether
 * something plays and which clip came last.
 */
#include "presentation/EffectSound.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/AudioSource.h"
#include "player/PickManager.h"
#include "shop/feel/CarrySounds.h"
#include "shop/looks/OptionsTemplates.h"
#include "shop/looks/ShopTemplates.h"
#include "shop/looks/UnlockTemplates.h"

namespace {

using namespace shopfloor;

class EffectSoundTest : public testing_support::SceneFixture {
protected:
    EffectSoundTest() {
        engine::GameObject& root = scene.CreateObject("UIRoot");
        options = &shop::BuildOptionsPanel(scene, root.transform());
        StepFrames(1);
    }

    bool Playing() const { return options->as_other->isPlaying(); }

    OptionManager* options = nullptr;
};

TEST_F(EffectSoundTest, CollectedMoneyAndANewDeskSound) {
    for (const engine::Prefab& prefab : {shop::FlyCashIcon(), shop::UnlockEffect()}) {
        // Three seconds let the previous prefab's sound run out; the assertion makes sure that
        // what plays afterwards comes from the new one.
        StepSeconds(3);
        ASSERT_FALSE(Playing());
        scene.Instantiate(prefab);
        StepFrames(1);
        EXPECT_TRUE(Playing()) << prefab.name();
    }
}

TEST_F(EffectSoundTest, SilentWhileSoundIsOff) {
    // One click switches sound off from its starting state.
    options->OnClickSound();
    StepSeconds(3);
    scene.Instantiate(shop::FlyCashIcon());
    StepFrames(1);
    EXPECT_FALSE(Playing());
}

TEST_F(EffectSoundTest, TakingAndPuttingBoxesSoundDifferently) {
    engine::GameObject& figure = scene.CreateObject("Player");
    auto& hands = figure.AddComponent<PickManager>();
    figure.AddComponent<shop::CarrySounds>();
    StepSeconds(3);
    // Reads the newest voice, so it may only be called once something has played.
    const auto lastClip = [&] { return options->as_other->voices().back().clip.name(); };

    // The count is set directly, without real boxes: going from 0 to 1 counts as taking, and back
    // to 0 as putting down.
    hands.currentCount = 1;
    StepFrames(1);
    ASSERT_TRUE(Playing());
    EXPECT_EQ(lastClip(), options->ac_package.name());
    hands.currentCount = 0;
    StepFrames(1);
    EXPECT_EQ(lastClip(), options->ac_packagept.name());
    const std::size_t playing = options->as_other->voices().size();
    StepFrames(1);
    // Fewer voices are allowed, since one may end during the frame.
    EXPECT_LE(options->as_other->voices().size(), playing) << "no change, no new sound";
}

}  // namespace
