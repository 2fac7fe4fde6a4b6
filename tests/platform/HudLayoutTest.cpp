#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/Camera.h"
#include "engine/ScreenAnchor.h"
#include "platform/hud/HudLayout.h"
#include "player/UnlockUI.h"
#include "presentation/LearnManager.h"
#include "presentation/OptionManager.h"
#include "shop/feel/InfoScreen.h"
#include "shop/scene/ShopScene.h"

namespace {

using platform::HudBox;
using platform::HudRect;

constexpr float kSmallestText = 14;

std::string Describe(const engine::GameObject& object) {
    std::string path = object.name;
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

HudRect Union(const HudRect& a, const HudRect& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

/// The whole shop's interface laid out on one screen size, with every
/// panel open that a player can open at once.
class HudLayoutTest : public testing_support::SceneFixture,
                      public testing::WithParamInterface<glm::vec2> {
protected:
    HudLayoutTest() {
        shopfloor::shop::BuildShopScene(scene);
        scene.screenSize = GetParam();
        StepFrames(1);
        shopfloor::OptionManager::instance->OnClickOption();
        if (engine::GameObject* staff = FindNamed("StaffPanel"))
            staff->SetActive(true);
        // The camera has settled on the figure and the guide's goal by now,
        // and the options panel has not yet hidden itself again.
        StepSeconds(3);
        boxes = layout.LayOut(scene);
    }

    engine::GameObject* FindNamed(const std::string& name) const {
        engine::GameObject* found = nullptr;
        scene.ForEachObject([&](engine::GameObject& object) {
            if (object.name == name)
                found = &object;
        });
        return found;
    }

    /// The screen area of each anchored element: everything drawn under one screen anchor.
    std::map<const engine::GameObject*, HudRect> Anchored() const {
        std::map<const engine::GameObject*, HudRect> areas;
        for (const HudBox& box : boxes) {
            const auto* anchor = box.object->GetComponentInParent<engine::ScreenAnchor>();
            if (!anchor)
                continue;
            const engine::GameObject* owner = &anchor->gameObject();
            auto [at, added] = areas.emplace(owner, box.rect);
            if (!added)
                at->second = Union(at->second, box.rect);
        }
        return areas;
    }

    bool OnScreen(const HudRect& rect) const {
        const glm::vec2 screen = scene.screenSize;
        return rect.min.x >= 0 && rect.min.y >= 0 && rect.max.x <= screen.x &&
               rect.max.y <= screen.y;
    }

    platform::HudFonts fonts;
    platform::HudLayout layout{fonts};
    std::vector<HudBox> boxes;
};

TEST_P(HudLayoutTest, AnchoredElementsNeverOverlapAndStayOnScreen) {
    const auto areas = Anchored();
    ASSERT_GE(areas.size(), 5u) << "wallet, options, its panel, a tip, the staff panel";
    for (auto a = areas.begin(); a != areas.end(); ++a) {
        EXPECT_TRUE(OnScreen(a->second)) << Describe(*a->first);
        for (auto b = std::next(a); b != areas.end(); ++b) {
            EXPECT_FALSE(a->second.Overlaps(b->second))
                << Describe(*a->first) << " overlaps " << Describe(*b->first);
        }
    }
}

TEST_P(HudLayoutTest, EveryTextStandsAtLeastFourteenPixelsHigh) {
    int texts = 0;
    for (const HudBox& box : boxes) {
        if (box.textPixels == 0)
            continue;
        ++texts;
        EXPECT_GE(box.textPixels, kSmallestText) << Describe(*box.object);
        EXPECT_GE(box.rect.size().y, kSmallestText) << Describe(*box.object);
    }
    EXPECT_GE(texts, 8);
}

TEST_P(HudLayoutTest, ZoneWidgetsStayInsideTheScreenAndOffTheWallet) {
    const auto areas = Anchored();
    std::vector<HudRect> wallet;
    for (const auto& [owner, area] : areas) {
        if (owner->name == "WalletIcon" || owner->name == "Text")
            wallet.push_back(area);
    }
    ASSERT_EQ(wallet.size(), 2u);
    int widgets = 0;
    for (const HudBox& box : boxes) {
        const auto* widget = box.object->GetComponentInParent<shopfloor::UnlockUI>();
        if (!widget)
            continue;
        ++widgets;
        EXPECT_TRUE(OnScreen(box.rect)) << Describe(*box.object);
        for (const HudRect& part : wallet)
            EXPECT_FALSE(box.rect.Overlaps(part)) << Describe(*box.object) << " under the wallet";
    }
    EXPECT_GT(widgets, 0);
}

TEST_P(HudLayoutTest, ZoneWidgetsKeepClearOfEachOtherAndOfTheInterfaceThatStays) {
    // Each widget's whole drawing.
    std::map<const shopfloor::UnlockUI*, HudRect> widgets;
    for (const HudBox& box : boxes) {
        if (const auto* widget = box.object->GetComponentInParent<shopfloor::UnlockUI>()) {
            auto [at, added] = widgets.emplace(widget, box.rect);
            if (!added)
                at->second = Union(at->second, box.rect);
        }
    }
    ASSERT_EQ(widgets.size(), 1u) << "a new shop sells one zone at a time";
    for (auto a = widgets.begin(); a != widgets.end(); ++a) {
        for (auto b = std::next(a); b != widgets.end(); ++b) {
            EXPECT_FALSE(a->second.Overlaps(b->second))
                << Describe(a->first->gameObject()) << " covers "
                << Describe(b->first->gameObject());
        }
    }
    // The guide's arrow over the first zone stays in sight.
    const auto* guide = FindNamed("LearnManager")->GetComponent<shopfloor::LearnManager>();
    ASSERT_TRUE(guide->a1->activeSelf());
    const glm::vec3 arrow = scene.mainCamera()->WorldToScreenPoint(
        guide->a1->transform().position() + glm::vec3(0, 0.75f, 0));
    const HudRect arrowPoint{glm::vec2(arrow) - 1.0f, glm::vec2(arrow) + 1.0f};
    for (const auto& [widget, rect] : widgets)
        EXPECT_FALSE(rect.Overlaps(arrowPoint))
            << Describe(widget->gameObject()) << " hides the arrow";
    // The panels open over the shop for a while; everything else stays and
    // must stay readable beside the widgets.
    for (const auto& [owner, area] : Anchored()) {
        if (owner->name == "StaffPanel" || owner->name == "OptionsAnchor")
            continue;
        for (const auto& [widget, rect] : widgets) {
            EXPECT_FALSE(rect.Overlaps(area))
                << Describe(widget->gameObject()) << " covers " << Describe(*owner);
        }
    }
}

TEST_P(HudLayoutTest, TheInfoScreenFitsOnScreenWithTextAtLeastFourteenPixelsHigh) {
    if (engine::GameObject* staff = FindNamed("StaffPanel"))
        staff->SetActive(false);
    FindNamed("InfoSwitch")->GetComponent<shopfloor::shop::InfoScreen>()->Toggle();
    StepFrames(1);
    int texts = 0;
    for (const HudBox& box : layout.LayOut(scene)) {
        const auto* anchor = box.object->GetComponentInParent<engine::ScreenAnchor>();
        if (!anchor || anchor->gameObject().name != "InfoScreen")
            continue;
        EXPECT_TRUE(OnScreen(box.rect)) << Describe(*box.object);
        if (box.textPixels == 0)
            continue;
        ++texts;
        EXPECT_GE(box.textPixels, kSmallestText) << Describe(*box.object);
    }
    EXPECT_GE(texts, 20);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest,
                         testing::Values(glm::vec2(640, 360), glm::vec2(1280, 720),
                                         glm::vec2(1920, 1080), glm::vec2(2560, 1440),
                                         glm::vec2(720, 1280)),
                         [](const testing::TestParamInfo<glm::vec2>& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
