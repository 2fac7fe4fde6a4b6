#pragma once
#include <array>
#include <string>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace shopfloor {

/// The options panel: the sound and vibration switches, saved as "Sound" and
/// "Haptic", a panel that slides in from a screen edge and hides itself five
/// seconds later, and the effect sounds every part of the scene plays.
class OptionManager : public engine::Component {
public:
    /// True: the panel sits at the left edge, hidden at local x -200; false:
    /// at the right edge, hidden at +200.
    bool 左侧 = true;
    static engine::Ref<OptionManager> instance;
    /// Only its local x is moved.
    engine::Ref<engine::GameObject> popDownPanel;
    engine::Ref<engine::Image> Img_sound;
    engine::Ref<engine::Image> Img_haptic;
    /// Plays every effect sound; muted while sound is off.
    engine::Ref<engine::AudioSource> as_other;
    /// A second source the switches leave alone.
    engine::Ref<engine::AudioSource> as_back;
    engine::AudioClip ac_click;
    engine::AudioClip ac_hold;
    engine::AudioClip ac_success;
    engine::AudioClip ac_failed;
    engine::AudioClip ac_package;
    engine::AudioClip ac_packagept;
    engine::AudioClip ac_money;
    /// Sprite names: element 0 when the switch is on, 1 when off.
    std::array<std::string, 2> sp_sound;
    std::array<std::string, 2> sp_haptic;

    void Awake() override;
    void OnDestroy() override;

    /// Shows the panel when it is hidden (and hides it again five seconds
    /// later), hides it when it is shown.
    void OnClickOption();
    /// Whether the panel stands out in full; while it slides either way,
    /// and without a panel, it counts as hidden.
    bool PanelShown() const;
    void OnClickSound();
    void OnClickHaptic();

    void OnPackage() { PlayEffect(ac_package); }
    void OnPackagePut() { PlayEffect(ac_packagept); }
    void OnCash() { PlayEffect(ac_money); }
    void OnSuccess() { PlayEffect(ac_success); }
    void OnFailed() { PlayEffect(ac_failed); }
    void OnClick() { PlayEffect(ac_click); }
    void OnFall() { PlayEffect(ac_hold); }

private:
    static constexpr float kHiddenX = 200;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kAutoHideSeconds = 5;

    void HidePanel();
    void SlidePanel(float localX);
    /// The hidden panel's local x: -200 at the left edge, +200 at the right.
    float HiddenX() const { return 左侧 ? -kHiddenX : kHiddenX; }
    void ShowSound(bool on);
    void ShowHaptic(bool on);
    void PlayEffect(const engine::AudioClip& clip);
};

}  // namespace shopfloor
