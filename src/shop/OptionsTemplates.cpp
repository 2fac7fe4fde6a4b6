#include "shop/OptionsTemplates.h"

#include "engine/ScreenAnchor.h"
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
constexpr glm::vec2 kTopLeft{0, 1};
constexpr engine::Color kArrow{0.95f, 0.3f, 0.3f, 1};

engine::Text& AddChildLabel(engine::GameObject& owner, const char* text, float fontSize,
                            engine::Color color) {
    return AddLabel(Child(owner, "Label", {0, 0, 0}), text, fontSize, color);
}

// A click plays the click sound after the switch, so switching sound off is silent.
void Bind(engine::GameObject& object, glm::vec2 size, engine::Ref<OptionManager> options,
          void (OptionManager::*action)()) {
    auto& button = object.AddComponent<engine::Button>();
    button.size = size;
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
        options.sp_sound = {"sound_on", "sound_off"};
        options.sp_haptic = {"haptic_on", "haptic_off"};

        const glm::vec2 buttonSize{150, 52};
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
        engine::ScreenAnchor::Keep(anchor, kTopLeft);
        engine::GameObject& panel = Child(anchor, "PopDownPanel", {-200, 0, 0});
        AddImage(panel, "panel", kOptionsFace, {kPanelWidth, 160});
        options.popDownPanel = panel;

        const glm::vec2 switchSize{kPanelWidth - 16, 56};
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
        const glm::vec2 screen = scene.screenSize;
        engine::GameObject& guide = Child(uiRoot.gameObject(), "LearnManager", {0, 0, 0});
        auto& learn = guide.AddComponent<LearnManager>();
        // Tips keep their place under the top edge or over the bottom one.
        auto tip = [&](const char* name, const char* text, glm::vec3 position, float fontSize) {
            engine::GameObject& object = Child(guide, name, position);
            AddChildLabel(object, text, fontSize, kTipText);
            engine::ScreenAnchor::Keep(object, {0.5f, position.y > screen.y / 2 ? 1.0f : 0.0f});
            return engine::Ref<engine::GameObject>(object);
        };
        const glm::vec3 tipPlace{screen.x / 2, screen.y - 110, 0};
        learn.t1 = tip("Tip1", "Stand at a stock pile to pick up devices", tipPlace, 30);
        learn.t2 = tip("Tip2", "Bring them to the display desk", tipPlace, 30);
        learn.t3 = tip("Tip3", "Walk onto the money to collect it", tipPlace, 30);
        learn.lead1 = tip("Lead1", "Customers are on their way!", {screen.x / 2, 90, 0}, 26);
        learn.lead2 = tip("Lead2", "Your shop runs itself now", {screen.x / 2, 130, 0}, 26);
        auto arrow = [&](const char* name, glm::vec3 position) {
            engine::GameObject& object = Child(guide, name, position);
            AddImage(object, "arrow_dot", kArrow, {28, 28});
            engine::ScreenAnchor::Keep(object, {0.5f, 1});
            return engine::Ref<engine::GameObject>(object);
        };
        learn.a1 = arrow("Arrow1", tipPlace + glm::vec3(-330, 0, 0));
        learn.a2 = arrow("Arrow2", tipPlace + glm::vec3(330, 0, 0));
        learn.a2->SetActive(false);
        built = &learn;
    });
    return *built;
}

}  // namespace shopfloor::shop
