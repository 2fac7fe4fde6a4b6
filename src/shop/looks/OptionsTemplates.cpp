#include "shop/looks/OptionsTemplates.h"

#include "engine/ScreenAnchor.h"
#include "presentation/BackgroundMusic.h"
#include "presentation/FadingBanner.h"
#include "shop/feel/TipWrap.h"
#include "shop/looks/Palette.h"
#include "shop/looks/Shapes.h"

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "presentation/EffectClips.h"

namespace shopfloor::shop {
namespace {

constexpr glm::vec2 kTopLeft{0, 1};
constexpr glm::vec2 kTopRight{1, 1};
constexpr glm::vec2 kBottomCentre{0.5f, 0};
// A tip's lines: a narrow column beside the shop, or a wide plate under it.
constexpr float kTipWidth = 250;
constexpr float kTallTipWidth = 680;

// A downward arrow: a shaft over a diamond head whose lowest corner points at the goal.
engine::Ref<engine::GameObject> BuildArrow(engine::Scene& scene, const char* name,
                                           engine::Color color) {
    engine::GameObject& arrow = scene.CreateObject(name);
    AddShape(arrow, engine::MeshShape::Box, {0.35f, 1.1f, 0.35f}, {0, 1.05f, 0}, color);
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
        engine::GameObject& back = scene.CreateObject("BackSound", &manager.transform());
        options.as_back = back.AddComponent<engine::AudioSource>();
        auto& music = back.AddComponent<BackgroundMusic>();
        music.source = options.as_back;
        // The tune is the same every time: made once per run.
        static const engine::AudioClip tune = SynthesizeMusicLoop();
        music.clip = tune;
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
        AddImage(button, "options", kPanelFace, buttonSize);
        AddChildLabel(button, "Options", 28, kTipText);
        Bind(button, buttonSize, options, &OptionManager::OnClickOption);
        engine::ScreenAnchor::Keep(button, kTopLeft);

        // The panel hangs from an anchor at the left edge; at local x -200 it is off screen.
        constexpr float kPanelWidth = 190;
        engine::GameObject& anchor =
            Child(uiRoot.gameObject(), "OptionsAnchor", {100, screen.y - 160, 0});
        engine::ScreenAnchor::Keep(anchor, kTopLeft);
        engine::GameObject& panel = Child(anchor, "PopDownPanel", {-200, 0, 0});
        AddImage(panel, "panel", kPanelFace, {kPanelWidth, 160});
        options.popDownPanel = panel;

        const glm::vec2 switchSize{kPanelWidth - 16, 56};
        engine::GameObject& sound = Child(panel, "SoundSwitch", {0, 36, 0});
        options.Img_sound = AddImage(sound, "sound_on", kButtonFace, switchSize);
        AddChildLabel(sound, "Sound", 28, kTipText);
        Bind(sound, switchSize, options, &OptionManager::OnClickSound);

        engine::GameObject& haptic = Child(panel, "HapticSwitch", {0, -36, 0});
        options.Img_haptic = AddImage(haptic, "haptic_on", kButtonFace, switchSize);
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
        // The stage tips share one place under the wallet: in a wide window
        // a narrow column in the top right corner, beside the shop's back
        // wall; in a tall one a wide plate under the shop, above the staff
        // panel's place.
        auto tip = [&](const char* name, const char* text) {
            engine::GameObject& object = Child(guide, name, {0, 0, 0});
            engine::Text& label = AddChildLabel(object, text, 28, kTipText);
            label.plate = kPanelFace;
            auto& wrap = object.AddComponent<TipWrap>();
            wrap.label = label;
            wrap.wideWidth = kTipWidth;
            wrap.tallWidth = kTallTipWidth;
            auto& place = engine::ScreenAnchor::Keep(object, kTopRight);
            place.offset = {-16 - kTipWidth / 2, -142};
            place.InPortrait(kBottomCentre, {0, 200});
            return engine::Ref<engine::GameObject>(object);
        };
        learn.t1 = tip("Tip1", "Pick up boxes at the stock pile");
        learn.t2 = tip("Tip2", "Bring the boxes to your desk");
        learn.t3 = tip("Tip3", "Walk onto the money to collect it");
        // Badges of a stage reached: they say so for a few seconds, then fade.
        // In a tall window they stand over the tips, clear of the staff panel.
        auto banner = [&](const char* name, const char* text, float height, float tallHeight) {
            engine::GameObject& object = Child(guide, name, {0, 0, 0});
            auto& fading = object.AddComponent<FadingBanner>();
            fading.label = AddChildLabel(object, text, 30, kBannerText);
            engine::ScreenAnchor::Keep(object, kBottomCentre).offset = {0, height};
            object.GetComponent<engine::ScreenAnchor>()->InPortrait(kBottomCentre, {0, tallHeight});
            return engine::Ref<engine::GameObject>(object);
        };
        learn.lead1 = banner("Lead1", "Customers are on their way!", 90, 265);
        learn.lead2 = banner("Lead2", "Tutorial done: your shop is growing!", 140, 300);
        // The arrows float over the goal in the world, the first during the
        // first stage, the second after it.
        learn.a1 = BuildArrow(scene, "Arrow1", kFirstGuideArrow);
        learn.a2 = BuildArrow(scene, "Arrow2", kGuideArrow);
        learn.a2->SetActive(false);
        built = &learn;
    });
    return *built;
}

InfoScreen& BuildInfoScreen(engine::Scene& scene, engine::Transform& uiRoot,
                            std::shared_ptr<const PellSettings> settings, PellAppInfo app) {
    InfoScreen* built = nullptr;
    scene.Build([&] {
        const glm::vec2 centre = scene.screenSize / 2.0f;
        engine::GameObject& panel = Child(uiRoot.gameObject(), "InfoScreen", {centre, 0});
        engine::ScreenAnchor::Keep(panel, {0.5f, 0.5f});
        // Every row at a font size that still reads on the smallest screen.
        const glm::vec2 size{700, 680};
        constexpr float kRowFont = 28;
        constexpr float kRowHeight = 31;
        constexpr float kValueColumn = 255;
        AddImage(panel, "panel", kPanelFace, size);
        auto& screen = panel.AddComponent<PellDebugUIScreenInfo>();
        screen.settings = std::move(settings);
        screen.appInfo = std::move(app);

        float y = size.y / 2 - 34;
        auto text = [&](float x, const char* content, float fontSize, engine::Color color) {
            engine::Text& label =
                AddLabel(Child(panel, "Row", {x, y, 0}), content, fontSize, color);
            label.alignment = engine::TextAnchor::MiddleLeft;
            return engine::Ref<engine::Text>(label);
        };
        text(-size.x / 2 + 24, "App information (tap to close)", 30, kTipText);
        y -= 44;
        struct Row {
            const char* label;
            engine::Ref<engine::Text>* value;
        };
        // A row without a label is a title the screen fills; a label the
        // screen fills itself (the identifier's) is given as its value's title.
        const Row rows[] = {
            {"Name", &screen.appName},
            {"Identifier", &screen.appBundleID},
            {"Version", &screen.appVersion},
            {nullptr, &screen.gaTitle},
            {"iOS key", &screen.gaIosGameKey},
            {"iOS secret", &screen.gaIosSecretKey},
            {"Android key", &screen.gaAndroidGameKey},
            {"Android secret", &screen.gaAndroidSecretKey},
            {nullptr, &screen.fbTitle},
            {"App ID", &screen.fbAppID},
            {nullptr, &screen.adjustTitle},
            {"iOS token", &screen.adjustIosToken},
            {"Android token", &screen.adjustAndroidToken},
            {nullptr, &screen.appflyerTitle},
            {"Dev key", &screen.appflyerDevKey},
            {"iOS app ID", &screen.appflyerIosAppId},
            {nullptr, &screen.idfaTitle},
            {nullptr, &screen.idfaStatusTitle},
            {nullptr, &screen.idfaIDTitle},
        };
        for (const Row& row : rows) {
            if (row.label)
                text(-size.x / 2 + 40, row.label, kRowFont, kInfoLabel);
            *row.value = text(row.label ? -size.x / 2 + kValueColumn : -size.x / 2 + 24, "",
                              kRowFont, row.label ? kTipText : kInfoTitle);
            y -= kRowHeight;
        }
        // The identifier's answers stand beside the titles the screen gives them.
        y += 2 * kRowHeight;
        screen.idfaStatus = text(-size.x / 2 + kValueColumn, "", kRowFont, kTipText);
        y -= kRowHeight;
        screen.idfaID = text(-size.x / 2 + kValueColumn, "", kRowFont, kTipText);
        screen.adjustTitle->text = "Adjust";
        screen.adjustIosToken->text.assign(1, '-');
        screen.adjustAndroidToken->text.assign(1, '-');

        // The switch stays active while the screen is closed, to hear F1.
        auto& info = Child(uiRoot.gameObject(), "InfoSwitch", {0, 0, 0}).AddComponent<InfoScreen>();
        info.panel = panel;
        info.screen = screen;
        const engine::Ref<InfoScreen> toggle(info);
        auto& close = panel.AddComponent<engine::Button>();
        close.size = size;
        close.onClick = [toggle] {
            if (toggle)
                toggle->Toggle();
        };
        for (std::size_t i = 0; i < uiRoot.childCount(); ++i) {
            engine::GameObject& child = uiRoot.GetChild(i)->gameObject();
            if (child.name == "OptionsButton") {
                child.GetComponent<engine::Button>()->onLongPress = close.onClick;
            }
        }
        panel.SetActive(false);
        built = &info;
    });
    return *built;
}

}  // namespace shopfloor::shop
