#include "shop/EffectSound.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/AudioSource.h"
#include "shop/OptionsTemplates.h"
#include "shop/ShopTemplates.h"
#include "shop/UnlockTemplates.h"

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
        StepSeconds(3);
        ASSERT_FALSE(Playing());
        scene.Instantiate(prefab);
        StepFrames(1);
        EXPECT_TRUE(Playing()) << prefab.name();
    }
}

TEST_F(EffectSoundTest, SilentWhileSoundIsOff) {
    options->OnClickSound();
    StepSeconds(3);
    scene.Instantiate(shop::FlyCashIcon());
    StepFrames(1);
    EXPECT_FALSE(Playing());
}

}  // namespace
