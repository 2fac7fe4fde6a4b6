/*
 * Keeps two saved switches and a sliding panel in step with what the player sees and hears. Each
 * click handler flips the stored value first, then updates the icon, and for sound the effect
 * source's mute as well. The panel has no open flag: its position decides whether a click opens or
 * closes it.
 */
#include "presentation/OptionManager.h"

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "presentation/MultiHaptic.h"

namespace shopfloor {

engine::Ref<OptionManager> OptionManager::instance;

void OptionManager::Awake() {
    instance = this;
    // "Sound" stands for both keys: when it is absent, both switches are stored as on.
    if (!engine::Prefs::HasKey("Sound")) {
        engine::Prefs::SetInt("Sound", 1);
        engine::Prefs::SetInt("Haptic", 1);
    }
    ShowSound(engine::Prefs::GetInt("Sound") == 1);
    ShowHaptic(engine::Prefs::GetInt("Haptic") == 1);
}

void OptionManager::OnDestroy() {
    // Clears the shared reference only if it still points here, so a newer panel's registration
    // survives.
    if (instance == this)
        instance = nullptr;
}

void OptionManager::OnClickOption() {
    engine::GameObject* panel = popDownPanel.get();
    if (!panel) {
        engine::Log::Warning("OPTIONS: no panel to slide");
        return;
    }
    if (!PanelShown()) {
        SlidePanel(0);
        Invoke("HidePanel", kAutoHideSeconds, [this] { HidePanel(); });
    } else {
        SlidePanel(HiddenX());
        // Without this, closing and reopening within five seconds would let the earlier timer hide
        // the panel too soon.
        CancelInvoke("HidePanel");
    }
}

bool OptionManager::PanelShown() const {
    const engine::GameObject* panel = popDownPanel.get();
    if (!panel)
        return false;
    // The panel's place alone tells whether it is shown: anywhere short of 0
    // on the hidden side still counts as hidden, even while it slides in.
    const float x = panel->transform().localPosition().x;
    // At the left edge, a panel sliding in at x = -50 is still hidden, so a click then slides it
    // to 0 again.
    return 左侧 ? x >= 0 : x <= 0;
}

void OptionManager::HidePanel() {
    SlidePanel(HiddenX());
}

void OptionManager::SlidePanel(float localX) {
    if (engine::GameObject* panel = popDownPanel.get()) {
        scene().System<engine::TweenSystem>().LocalMoveX(*panel, localX, kSlideSeconds);
    }
}

void OptionManager::OnClickSound() {
    const bool on = engine::Prefs::GetInt("Sound") == 1;
    engine::Prefs::SetInt("Sound", on ? 0 : 1);
    ShowSound(!on);
    MultiHaptic::HapTic(1);
}

void OptionManager::OnClickHaptic() {
    const bool on = engine::Prefs::GetInt("Haptic") == 1;
    engine::Prefs::SetInt("Haptic", on ? 0 : 1);
    ShowHaptic(!on);
    // Comes after the new value is stored, which `HapTic` obeys: switching on can be felt,
    // switching off stays still.
    MultiHaptic::HapTic(1);
}

void OptionManager::ShowSound(bool on) {
    if (engine::Image* image = Img_sound.get())
        image->overrideSprite = sp_sound[on ? 0 : 1];
    if (engine::AudioSource* source = as_other.get())
        source->SetMute(!on);
}

void OptionManager::ShowHaptic(bool on) {
    if (engine::Image* image = Img_haptic.get())
        image->overrideSprite = sp_haptic[on ? 0 : 1];
}

void OptionManager::PlayEffect(const engine::AudioClip& clip) {
    if (engine::AudioSource* source = as_other.get())
        source->PlayOneShot(clip);
}

}  // namespace shopfloor
