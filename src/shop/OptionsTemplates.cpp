/*
 * Builds the options button with its panel, and the tutorial's tips, banners and arrows, handing
 * each part to the manager component that works with it. Both builders assemble everything inside
 * scene.Build and carry the manager out through a pointer, so they rely on Build running the
 * callback before it returns. Interface objects hang under the given root and are tied to the
 * window by ScreenAnchor, while the arrows stand in the world. Clicks reach the options manager
 * through Bind.
 */
#include "shop/OptionsTemplates.h"

#include "engine/ScreenAnchor.h"
#include "shop/FadingBanner.h"
#include "shop/Shapes.h"

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "presentation/EffectClips.h"

namespace shopfloor::shop {
namespace {

constexpr engine::Color kOptionsFace{0.98f, 0.96f, 0.9f, 0.95f};
constexpr engine::Color kSwitchFace{0.99f, 0.8f, 0.25f, 1};
constexpr engine::Color kTipText{0.15f, 0.18f, 0.25f, 1};
constexpr engine::Color kBannerText{1.0f, 0.93f, 0.45f, 1};
constexpr glm::vec2 kTopLeft{0, 1};
constexpr glm::vec2 kTopCentre{0.5f, 1};
constexpr glm::vec2 kBottomCentre{0.5f, 0};
constexpr float kTipWidth = 680;
constexpr engine::Color kFirstArrow{1.0f, 0.78f, 0.1f, 1};
constexpr engine::Color kArrow{0.3f, 0.85f, 0.35f, 1};

// A downward arrow: a shaft over a diamond head whose lowest corner points at the goal.
engine::Ref<engine::GameObject> BuildArrow(engine::Scene& scene, const char* name,
                                           engine::Color color) {
    // The shaft is 1.1 high around 1.05 and so spans 0.5 to 1.6. The head's half diagonal is about
    // 0.53 around 0.45, which puts its lowest corner near -0.08: the arrow's own position is the
    // point it shows.
    engine::GameObject& arrow = scene.CreateObject(name);
    AddShape(arrow, engine::MeshShape::Box, {0.35f, 1.1f, 0.35f}, {0, 1.05f, 0}, color);
    // The head is an object of its own because the turn by 45 degrees must not tilt the shaft.
    engine::GameObject& head = Child(arrow, "Head", {0, 0.45f, 0});
    head.transform().SetLocalEulerAngles({0, 0, 45});
    AddShape(head, engine::MeshShape::Box, {0.75f, 0.75f, 0.35f}, {0, 0, 0}, color);
    return engine::Ref<engine::GameObject>(arrow);
}

engine::Text& AddChildLabel(engine::GameObject& owner, const char* text, float fontSize,
                            engine::Color color) {
    return AddLabel(Child(owner, "Label", {0, 0, 0}), text, fontSize, color);
}

// A click plays the click sound after the switch, so switching sound off is silent.
void Bind(engine::GameObject& object, glm::vec2 size, engine::Ref<OptionManager> options,
          void (OptionManager::*action)()) {
    auto& button = object.AddComponent<engine::Button>();
    button.size = size;
    // The handler keeps its own copies of the reference and the member pointer, as the parameters
    // are gone by the time of a click. The reference is asked anew at each click, and one that
    // yields no manager makes the click do nothing.
    button.onClick = [options, action] {
        if (OptionManager* found = options.get()) {
            (found->*action)();
            found->OnClick();
        }
    };
}

}  // namespace

OptionManager& BuildOptionsPanel(engine::Scene& scene, engine::Transform& uiRoot) {
    OptionManager* built = nullptr;
    scene.Build([&] {
        const glm::vec2 screen = scene.screenSize;
        engine::GameObject& manager = scene.CreateObject("OptionManager");
        auto& options = manager.AddComponent<OptionManager>();
        options.左侧 = true;
        options.as_other = scene.CreateObject("EffectSound", &manager.transform())
                               .AddComponent<engine::AudioSource>();
        options.as_back = scene.CreateObject("BackSound", &manager.transform())
                              .AddComponent<engine::AudioSource>();
        const EffectClips clips = SynthesizeEffectClips();
        options.ac_click = clips.click;
        options.ac_hold = clips.hold;
        options.ac_success = clips.success;
        options.ac_failed = clips.failed;
        options.ac_package = clips.package;
        options.ac_packagept = clips.packagePut;
        options.ac_money = clips.money;
        // The "on" sprite comes first in each pair, and it is also the one each switch is built
        // with below.
        options.sp_sound = {"sound_on", "sound_off"};
        options.sp_haptic = {"haptic_on", "haptic_off"};

        const glm::vec2 buttonSize{150, 52};
        // The centre lies 90 from the left and 45 below the top, so in a window 720 high it is at
        // y 675, and the button's left edge is 15 from the window's.
        engine::GameObject& button =
            Child(uiRoot.gameObject(), "OptionsButton", {90, screen.y - 45, 0});
        AddImage(button, "options", kOptionsFace, buttonSize);
        AddChildLabel(button, "Options", 28, kTipText);
        Bind(button, buttonSize, options, &OptionManager::OnClickOption);
        engine::ScreenAnchor::Keep(button, kTopLeft);

        // The panel hangs from an anchor at the left edge; at local x -200 it is off screen.
        constexpr float kPanelWidth = 190;
        engine::GameObject& anchor =
            Child(uiRoot.gameObject(), "OptionsAnchor", {100, screen.y - 160, 0});
        // The anchor is kept to the window instead of the panel, which leaves the panel's local x
        // free to change when it is shown or hidden.
        engine::ScreenAnchor::Keep(anchor, kTopLeft);
        // The centre lands at 100 - 200 = -100, and half the width of 190 puts the right edge at
        // -5, just out of view. At local x 0 the panel spans 5 to 195. A wider panel needs a
        // larger shift to stay hidden.
        engine::GameObject& panel = Child(anchor, "PopDownPanel", {-200, 0, 0});
        AddImage(panel, "panel", kOptionsFace, {kPanelWidth, 160});
        options.popDownPanel = panel;

        const glm::vec2 switchSize{kPanelWidth - 16, 56};
        // With a height of 56 and centres at 36 and -36, the switches leave 16 between them and 16
        // to the panel's upper and lower edges.
        engine::GameObject& sound = Child(panel, "SoundSwitch", {0, 36, 0});
        options.Img_sound = AddImage(sound, "sound_on", kSwitchFace, switchSize);
        AddChildLabel(sound, "Sound", 28, kTipText);
        Bind(sound, switchSize, options, &OptionManager::OnClickSound);

        engine::GameObject& haptic = Child(panel, "HapticSwitch", {0, -36, 0});
        options.Img_haptic = AddImage(haptic, "haptic_on", kSwitchFace, switchSize);
        AddChildLabel(haptic, "Vibration", 28, kTipText);
        Bind(haptic, switchSize, options, &OptionManager::OnClickHaptic);
        built = &options;
    });
    return *built;
}

LearnManager& BuildTutorialGuide(engine::Scene& scene, engine::Transform& uiRoot) {
    LearnManager* built = nullptr;
    scene.Build([&] {
        engine::GameObject& guide = Child(uiRoot.gameObject(), "LearnManager", {0, 0, 0});
        auto& learn = guide.AddComponent<LearnManager>();
        // The stage tips share one place under the wallet; a tall window has
        // room for them further down, clear of the options panel.
        auto tip = [&](const char* name, const char* text) {
            engine::GameObject& object = Child(guide, name, {0, 0, 0});
            AddChildLabel(object, text, 30, kTipText).wrapWidth = kTipWidth;
            // The object itself is created at the root's origin; its place comes from these
            // offsets, 120 below the top centre or 300 below it in a portrait window.
            engine::ScreenAnchor::Keep(object, kTopCentre).offset = {0, -120};
            object.GetComponent<engine::ScreenAnchor>()->InPortrait(kTopCentre, {0, -300});
            return engine::Ref<engine::GameObject>(object);
        };
        learn.t1 = tip("Tip1", "Pick up boxes at the stock pile");
        learn.t2 = tip("Tip2", "Bring the boxes to your desk");
        learn.t3 = tip("Tip3", "Walk onto the money to collect it");
        // Badges of a stage reached: they say so for a few seconds, then fade.
        auto banner = [&](const char* name, const char* text, float height) {
            engine::GameObject& object = Child(guide, name, {0, 0, 0});
            auto& fading = object.AddComponent<FadingBanner>();
            // The fading component is handed its label directly, because the text lies on a child
            // and not on the banner object itself.
            fading.label = AddChildLabel(object, text, 30, kBannerText);
            engine::ScreenAnchor::Keep(object, kBottomCentre).offset = {0, height};
            return engine::Ref<engine::GameObject>(object);
        };
        learn.lead1 = banner("Lead1", "Customers are on their way!", 90);
        // This banner sits 50 above the first, more than the font size of 30, so single lines of
        // both can show at once without overlapping.
        learn.lead2 = banner("Lead2", "Tutorial done: your shop is growing!", 140);
        // The arrows float over the goal in the world, the first during the
        // first stage, the second after it.
        learn.a1 = BuildArrow(scene, "Arrow1", kFirstArrow);
        learn.a2 = BuildArrow(scene, "Arrow2", kArrow);
        // Both arrows are built alike and visible, so the second has to be switched off here or
        // both would show from the start.
        learn.a2->SetActive(false);
        built = &learn;
    });
    return *built;
}

}  // namespace shopfloor::shop
