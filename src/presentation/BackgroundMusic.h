#pragma once
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace shopfloor::shop {

/// Keeps the shop's tune looping quietly on the music source while the
/// saved "Sound" switch is on, and stops it while it is off.
class BackgroundMusic : public engine::Component {
public:
    engine::Ref<engine::AudioSource> source;
    engine::AudioClip clip;
    /// Under the effect sounds, which play at full volume.
    float volume = 0.25f;

    void Update() override;
};

}  // namespace shopfloor::shop
