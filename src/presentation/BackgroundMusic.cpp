/*
 * Checks the saved switch each frame and acts only when the source's playing state disagrees, so a
 * running loop isn't restarted.
 */
#include "presentation/BackgroundMusic.h"

#include "engine/PrefsStore.h"

namespace shopfloor::shop {

void BackgroundMusic::Update() {
    if (!source)
        return;
    const bool wanted = engine::Prefs::GetInt("Sound") == 1;
    if (wanted && !source->isPlaying()) {
        source->PlayLooping(clip, volume);
    } else if (!wanted && source->isPlaying()) {
        source->Stop();
    }
}

}  // namespace shopfloor::shop
