#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "SceneFixture.h"
#include "engine/Camera.h"
#include "engine/CanvasScaler.h"
#include "engine/MeshRenderer.h"
#include "engine/ScreenAnchor.h"
#include "floor/CashRegister.h"
#include "floor/Desk.h"
#include "platform/hud/HudLayout.h"
#include "player/PlayerController.h"
#include "player/UnlockUI.h"
#include "player/WareHouse.h"
#include "presentation/LearnManager.h"
#include "presentation/OptionManager.h"
#include "shop/feel/GoalEdgeMarker.h"
#include "shop/feel/InfoScreen.h"
#include "shop/scene/ShopLayout.h"
#include "shop/scene/ShopScene.h"

namespace {

using platform::HudBox;
using platform::HudRect;

constexpr float kSmallestText = 14;

// Builds a path such as Canvas/Panel/Label by putting each parent's name in front, so a failure
// message tells apart objects that share a name.
std::string Describe(const engine::GameObject& object) {
    std::string path = object.name;
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// Takes the lower minimum and the higher maximum on each axis: (0,0)-(10,10) and (5,5)-(20,8) give
// (0,0)-(20,10). The result may cover empty space between the two.
HudRect Union(const HudRect& a, const HudRect& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

/// The whole shop's interface laid out on one screen size, with every
/// panel open that a player can open at once.
class HudLayoutTest : public testing_support::SceneFixture,
                      public testing::WithParamInterface<glm::vec2> {
protected:
    // The order matters: the screen size is set before the first frame runs, the panels open
    // before the three seconds pass, and the layout comes last. The boxes are a snapshot, so a
    // test that changes the scene afterwards must lay it out again.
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

    // The walk does not stop at a match, so with duplicate names the last object visited wins. The
    // result is null when nothing has the name.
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
            // emplace leaves an existing entry alone and returns it, so an owner's first box sets
            // the area and each later box widens it.
            auto [at, added] = areas.emplace(owner, box.rect);
            if (!added)
                at->second = Union(at->second, box.rect);
        }
        return areas;
    }

    // Edges count as inside: on a 1280 wide screen, a box ending at exactly x = 1280 passes.
    bool OnScreen(const HudRect& rect) const {
        const glm::vec2 screen = scene.screenSize;
        return rect.min.x >= 0 && rect.min.y >= 0 && rect.max.x <= screen.x &&
               rect.max.y <= screen.y;
    }

    // Must stay declared before the layout, because members are constructed in this order and the
    // layout is built from the fonts.
    platform::HudFonts fonts;
    platform::HudLayout layout{fonts};
    std::vector<HudBox> boxes;
};

TEST_P(HudLayoutTest, AnchoredElementsNeverOverlapAndStayOnScreen) {
    const auto areas = Anchored();
    ASSERT_GE(areas.size(), 5u) << "wallet, options, its panel, a tip, the staff panel";
    for (auto a = areas.begin(); a != areas.end(); ++a) {
        EXPECT_TRUE(OnScreen(a->second)) << Describe(*a->first);
        // Starting after the first element compares each pair once and never an element with
        // itself.
        for (auto b = std::next(a); b != areas.end(); ++b) {
            EXPECT_FALSE(a->second.Overlaps(b->second))
                << Describe(*a->first) << " overlaps " << Describe(*b->first);
        }
    }
}

TEST_P(HudLayoutTest, EveryTextStandsAtLeastFourteenPixelsHigh) {
    int texts = 0;
    for (const HudBox& box : boxes) {
        // Boxes without text carry a height of 0 here and would fail the minimum, so they are
        // passed over.
        if (box.textPixels == 0)
            continue;
        ++texts;
        EXPECT_GE(box.textPixels, kSmallestText) << Describe(*box.object);
        // The box itself must be as tall as the smallest text, not just the font size it reports.
        EXPECT_GE(box.rect.size().y, kSmallestText) << Describe(*box.object);
    }
    // Without a minimum count the test would pass on a layout that held no text at all.
    EXPECT_GE(texts, 8);
}

TEST_P(HudLayoutTest, ZoneWidgetsStayInsideTheScreenAndOffTheWallet) {
    const auto areas = Anchored();
    std::vector<HudRect> wallet;
    for (const auto& [owner, area] : areas) {
        // The map's keys are the anchored objects themselves, so a text that merely sits below
        // some other anchor does not match. The exact count of two afterwards catches a renamed
        // wallet part, which would otherwise drop out of the check unnoticed.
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
    // The constructor switched the staff panel on, so it is put away before the info screen opens.
    if (engine::GameObject* staff = FindNamed("StaffPanel"))
        staff->SetActive(false);
    // Toggle opens the info screen only if it was closed, so this relies on the shop starting with
    // it closed. The frame after it lets the scene update before the new layout is taken.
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

const auto kScreens =
    testing::Values(glm::vec2(640, 360), glm::vec2(1280, 720), glm::vec2(1920, 1080),
                    glm::vec2(2560, 1440), glm::vec2(720, 1280), glm::vec2(412, 915));

std::string ScreenName(const testing::TestParamInfo<glm::vec2>& info) {
    return std::to_string(static_cast<int>(info.param.x)) + "x" +
           std::to_string(static_cast<int>(info.param.y));
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest, kScreens, ScreenName);

/// A screen size and one of the guide's two stages the tests know.
std::string StageName(const testing::TestParamInfo<std::tuple<glm::vec2, bool>>& info) {
    const glm::vec2 screen = std::get<0>(info.param);
    return std::to_string(static_cast<int>(screen.x)) + "x" +
           std::to_string(static_cast<int>(screen.y)) +
           (std::get<1>(info.param) ? "_hiring" : "_starting");
}

/// The shop with its cheapest zones paid (they open in order of price, so
/// their desks stand and the next zone is on sale), on one screen size, and
/// what of it play needs in sight.
class ShopInView : public testing_support::SceneFixture {
protected:
    void Build(glm::vec2 screen, std::size_t paidZones) {
        std::vector<const shopfloor::shop::UnlockPlace*> zones;
        for (const auto& desk : layout.desks)
            zones.push_back(&desk.zone);
        for (const auto& place : layout.registers) {
            if (place.zone)
                zones.push_back(&*place.zone);
        }
        std::sort(zones.begin(), zones.end(),
                  [](const auto* a, const auto* b) { return a->needVale < b->needVale; });
        for (std::size_t i = 0; i < std::min(paidZones, zones.size()); ++i)
            prefs.SetString("currBuildValue_" + zones[i]->savestr,
                            std::to_string(zones[i]->needVale));
        shopfloor::shop::BuildShopScene(scene);
        scene.screenSize = screen;
        StepFrames(1);
    }

    /// Where the figure stands: its start, in front of each pile and each
    /// desk (where the guide points), on the money mat and on the staff mat.
    std::vector<glm::vec3> Places() const {
        std::vector<glm::vec3> places{layout.playerStart, layout.moneyPile, layout.staffZone};
        for (const auto& pile : layout.piles)
            places.push_back(pile.position + glm::vec3(0, 0, -2));
        for (const auto& desk : layout.desks)
            places.push_back(desk.zone.position + glm::vec3(0, 0, -2));
        return places;
    }

    void StandAt(glm::vec3 place) {
        // The figure's controller asks its body to stay where its object stands.
        shopfloor::PlayerController::instance->transform().SetPosition(place);
        StepSeconds(2);
    }

    /// The screen rectangle of everything drawn of `object` and its children.
    HudRect ScreenBox(const engine::GameObject& object) const {
        const engine::Camera& camera = *scene.mainCamera();
        HudRect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
        Visit(object, [&](const engine::GameObject& part) {
            for (std::size_t i = 0; i < part.componentCount(); ++i) {
                const auto* shape = dynamic_cast<const engine::MeshRenderer*>(&part.component(i));
                if (!shape)
                    continue;
                for (int corner = 0; corner < 8; ++corner) {
                    const glm::vec3 side((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                         (corner & 4) ? 0.5f : -0.5f);
                    const glm::vec3 world =
                        part.transform().TransformPoint(shape->center + side * shape->size);
                    const glm::vec2 at(camera.WorldToScreenPoint(world));
                    box = {glm::min(box.min, at), glm::max(box.max, at)};
                }
            }
        });
        return box;
    }

    template <class F>
    static void Visit(const engine::GameObject& object, F&& visit) {
        if (!object.activeSelf())
            return;
        visit(object);
        for (std::size_t i = 0; i < object.transform().childCount(); ++i)
            Visit(object.transform().GetChild(i)->gameObject(), visit);
    }

    /// What play needs in sight, by name.
    std::vector<std::pair<std::string, HudRect>> Play(const shopfloor::LearnManager& guide) const {
        std::vector<std::pair<std::string, HudRect>> play;
        scene.ForEachObject([&](engine::GameObject& object) {
            if (object.GetComponent<shopfloor::WareHouse>())
                play.emplace_back("pile " + Describe(object), ScreenBox(object));
            if (object.GetComponent<shopfloor::Desk>())
                play.emplace_back("desk " + Describe(object), ScreenBox(object));
        });
        play.emplace_back("figure", ScreenBox(shopfloor::PlayerController::instance->gameObject()));
        for (const auto* arrow : {&guide.a1, &guide.a2}) {
            if (*arrow && (*arrow)->activeSelf())
                play.emplace_back("arrow", ScreenBox(**arrow));
        }
        return play;
    }

    /// The registers standing, by name: built like the desks, and where the customers pay.
    std::vector<std::pair<std::string, HudRect>> Registers() const {
        std::vector<std::pair<std::string, HudRect>> registers;
        scene.ForEachObject([&](engine::GameObject& object) {
            if (object.GetComponent<shopfloor::CashRegister>())
                registers.emplace_back("register " + Describe(object), ScreenBox(object));
        });
        return registers;
    }

    struct Shown {
        HudBox box;
        bool staffPanel;
    };

    /// What the main canvas draws, noting what belongs to the staff panel.
    std::vector<Shown> Interface() {
        std::vector<Shown> shown;
        for (const HudBox& box : layout_.LayOut(scene)) {
            const engine::GameObject* root = box.object;
            bool staff = false;
            for (; root->transform().parent(); root = &root->transform().parent()->gameObject())
                staff = staff || root->name == "StaffPanel";
            if (root->CompareTag("UIRoot"))
                shown.push_back({box, staff});
        }
        return shown;
    }

    const shopfloor::LearnManager* FindGuide() const {
        const shopfloor::LearnManager* found = nullptr;
        scene.ForEachObject([&](engine::GameObject& object) {
            if (!found)
                found = object.GetComponent<shopfloor::LearnManager>();
        });
        return found;
    }

    /// Where the ray through the middle of the picture's bottom edge meets the floor.
    glm::vec3 SeenAtBottom() const {
        const engine::Camera& camera = *scene.mainCamera();
        const float tanHalf = std::tan(glm::radians(camera.fieldOfView) / 2);
        const glm::vec3 ray = glm::normalize(camera.forward() - camera.up() * tanHalf);
        const glm::vec3 from = camera.viewPosition();
        return from + ray * (-from.y / ray.y);
    }

    bool Inside(const HudRect& rect) const {
        const glm::vec2 screen = scene.screenSize;
        return rect.min.x >= 0 && rect.min.y >= 0 && rect.max.x <= screen.x &&
               rect.max.y <= screen.y;
    }

    const shopfloor::shop::ShopLayout layout = shopfloor::shop::ShippedLayout();
    platform::HudFonts fonts;
    platform::HudLayout layout_{fonts};
};

/// A grown shop (every zone paid, so every desk stands) with the figure
/// standing wherever play takes it: the interface that stays on screen
/// must leave the stock piles, the desks, the figure and the guide's arrow
/// in sight, and none of them may be cut by the picture's edges.
class PlayInViewTest : public ShopInView,
                       public testing::WithParamInterface<std::tuple<glm::vec2, bool>> {
protected:
    PlayInViewTest() {
        // Either the guide's first stage, its arrow over a pile, or its
        // last, its arrow over the staff mat at the shop's front.
        if (std::get<1>(GetParam())) {
            prefs.SetInt("lead1", 1);
            prefs.SetInt("lead2", 1);
        }
        Build(std::get<0>(GetParam()), 100);
    }
};

TEST_P(PlayInViewTest, TheInterfaceLeavesThePilesTheDesksTheFigureAndTheArrowInSight) {
    const auto* guide = FindGuide();
    ASSERT_NE(guide, nullptr);
    // The longest tip the guide gives, that breaks into the most lines.
    for (const auto* tip : {&guide->t1, &guide->t2, &guide->t3}) {
        if (auto* label = (*tip)->GetComponentInChildren<engine::Text>())
            label->text = "Customers paid: walk onto the money to collect it";
    }
    int piles = 0;
    int desks = 0;
    for (const glm::vec3 place : Places()) {
        SCOPED_TRACE(testing::Message() << "figure at " << place.x << ", " << place.z);
        StandAt(place);
        const bool onStaffMat = place == layout.staffZone;
        // A wide picture shows the shop, not the street in front of it: at
        // most the pavement's first units below the front wall.
        if (scene.screenSize.x > scene.screenSize.y) {
            EXPECT_GT(SeenAtBottom().z, -layout.floorSize.z / 2 - 3) << "the street in view";
        }
        const auto shown = Interface();
        EXPECT_EQ(
            std::any_of(shown.begin(), shown.end(), [](const Shown& s) { return s.staffPanel; }),
            onStaffMat);
        piles = desks = 0;
        for (const auto& [name, box] : Play(*guide)) {
            piles += name.starts_with("pile");
            desks += name.starts_with("desk");
            // Wherever the figure stands (the staff mat too), the whole shop stays in the picture.
            EXPECT_TRUE(Inside(box)) << name << " cut by the picture's edge";
            for (const Shown& hud : shown) {
                // The staff panel, open on its mat, may lie over the shop but not the figure.
                if (hud.staffPanel && name != "figure")
                    continue;
                EXPECT_FALSE(hud.box.rect.Overlaps(box))
                    << Describe(*hud.box.object) << " covers " << name;
            }
        }
    }
    EXPECT_EQ(piles, 3);
    EXPECT_EQ(desks, 6);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayInViewTest, testing::Combine(kScreens, testing::Bool()),
                         StageName);

/// The zone on sale at each step of a growing shop: its widget floats over
/// the zone and must leave the piles, the desks and registers already built
/// and the figure at its start in sight.
class OpenZoneInViewTest : public ShopInView,
                           public testing::WithParamInterface<std::tuple<glm::vec2, int>> {
protected:
    OpenZoneInViewTest() {
        Build(std::get<0>(GetParam()), static_cast<std::size_t>(std::get<1>(GetParam())));
        StepSeconds(2);
    }
};

TEST_P(OpenZoneInViewTest, TheOpenZonesWidgetLeavesThePilesTheBuiltFixturesAndTheFigureInSight) {
    // A widget a hair's breadth off a pile's front still reads as lying on it.
    const glm::vec2 clearance(4);
    int widgets = 0;
    for (const HudBox& box : layout_.LayOut(scene)) {
        if (!box.object->GetComponentInParent<shopfloor::UnlockUI>())
            continue;
        ++widgets;
        const HudRect reach{box.rect.min - clearance, box.rect.max + clearance};
        auto seen = Play(*FindGuide());
        for (auto& fixture : Registers())
            seen.push_back(std::move(fixture));
        for (const auto& [name, play] : seen) {
            if (name != "arrow") {
                EXPECT_FALSE(reach.Overlaps(play)) << Describe(*box.object) << " covers " << name;
            }
        }
    }
    EXPECT_GT(widgets, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, OpenZoneInViewTest,
                         testing::Combine(kScreens, testing::Range(0, 7)),
                         [](const testing::TestParamInfo<std::tuple<glm::vec2, int>>& info) {
                             const glm::vec2 screen = std::get<0>(info.param);
                             return std::to_string(static_cast<int>(screen.x)) + "x" +
                                    std::to_string(static_cast<int>(screen.y)) + "_paid" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace

/// The figure anywhere on the shop's floor, at either of the guide's stages:
/// the guide's arrow is either wholly in the picture or, where the figure
/// and the goal are too far apart for one picture, wholly out of it.
class GuideArrowInViewTest : public ShopInView,
                             public testing::WithParamInterface<std::tuple<glm::vec2, bool>> {
protected:
    GuideArrowInViewTest() {
        if (std::get<1>(GetParam())) {
            prefs.SetInt("lead1", 1);
            prefs.SetInt("lead2", 1);
        }
        Build(std::get<0>(GetParam()), 100);
    }

    /// Every few units over the floor, inside its walls.
    std::vector<glm::vec3> Grid() const {
        constexpr float kStep = 4;
        const glm::vec2 half = glm::vec2(layout.floorSize.x, layout.floorSize.z) / 2.0f - 2.0f;
        std::vector<glm::vec3> places;
        for (float z = -half.y; z <= half.y; z += kStep) {
            for (float x = -half.x; x <= half.x; x += kStep)
                places.emplace_back(x, 0, z);
        }
        return places;
    }
};

TEST_P(GuideArrowInViewTest, TheArrowIsWhollyInThePictureOrABadgeAtTheEdgePointsToIt) {
    const auto* guide = FindGuide();
    ASSERT_NE(guide, nullptr);
    const engine::GameObject* arrow = guide->a1 && guide->a1->activeSelf() ? &*guide->a1 : nullptr;
    if (guide->a2 && guide->a2->activeSelf())
        arrow = &*guide->a2;
    ASSERT_NE(arrow, nullptr);
    const shopfloor::shop::GoalEdgeMarker* marker = nullptr;
    scene.ForEachObject([&](engine::GameObject& object) {
        if (!marker)
            marker = object.GetComponent<shopfloor::shop::GoalEdgeMarker>();
    });
    ASSERT_NE(marker, nullptr);
    int badges = 0;
    for (const glm::vec3 place : Grid()) {
        StandAt(place);
        const glm::vec3 at = shopfloor::PlayerController::instance->transform().position();
        SCOPED_TRACE(testing::Message() << "figure at " << at.x << ", " << at.z);
        const HudRect box = ScreenBox(*arrow);
        const bool badge = marker->badge->activeSelf();
        EXPECT_EQ(marker->shown(), badge);
        EXPECT_TRUE(Inside(box) || badge) << "arrow cut without a badge: " << box.min.x << ", "
                                          << box.min.y << " to " << box.max.x << ", " << box.max.y;
        // Settled this long, the badge has left an arrow inside by more than its bob.
        const glm::vec2 margin((2 * marker->hysteresis + 30) *
                               engine::CanvasScaler::ScaleFor(scene.screenSize));
        EXPECT_FALSE(badge && Inside({box.min - margin, box.max + margin}))
            << "a badge beside an arrow in sight";
        if (!badge)
            continue;
        ++badges;
        const HudRect figure = ScreenBox(shopfloor::PlayerController::instance->gameObject());
        const auto shown = Interface();
        bool drawn = false;
        for (const Shown& hud : shown) {
            if (hud.box.object != &*marker->badge)
                continue;
            drawn = true;
            const HudRect rect = hud.box.rect;
            EXPECT_TRUE(Inside(rect)) << "badge off the picture";
            EXPECT_FALSE(rect.Overlaps(figure)) << "badge over the figure";
            // It points the way: the arrow lies beyond it, seen from the picture's middle.
            const glm::vec2 middle = scene.screenSize / 2.0f;
            const glm::vec2 toArrow = (box.min + box.max) / 2.0f - middle;
            EXPECT_GT(glm::dot(toArrow, (rect.min + rect.max) / 2.0f - middle), 0.0f);
            for (const Shown& other : shown) {
                const engine::GameObject* owner = other.box.object;
                bool ownPart = false;
                for (const engine::Transform* t = &owner->transform(); t; t = t->parent())
                    ownPart = ownPart || &t->gameObject() == &*marker->badge;
                if (!ownPart) {
                    EXPECT_FALSE(rect.Overlaps(other.box.rect))
                        << "badge over " << Describe(*owner);
                }
            }
        }
        EXPECT_TRUE(drawn) << "the badge is not drawn";
    }
    RecordProperty("badges", badges);
}

TEST_P(GuideArrowInViewTest, TheBadgeDoesNotFlickerWhileTheArrowBobsOnTheEdge) {
    const auto* marker = [&] {
        const shopfloor::shop::GoalEdgeMarker* found = nullptr;
        scene.ForEachObject([&](engine::GameObject& object) {
            if (!found)
                found = object.GetComponent<shopfloor::shop::GoalEdgeMarker>();
        });
        return found;
    }();
    ASSERT_NE(marker, nullptr);
    // Standing still anywhere on a walk from the middle of the shop to its
    // front, for two bobs of the arrow, the badge comes or goes once at most.
    for (float z = -4; z >= -18; z -= 0.5f) {
        StandAt({-8, 0, z});
        SCOPED_TRACE(testing::Message() << "figure at z " << z);
        int changes = 0;
        bool was = marker->shown();
        for (int frame = 0; frame < 100; ++frame) {
            StepFrames(1);
            changes += marker->shown() != was;
            was = marker->shown();
        }
        EXPECT_LE(changes, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GuideArrowInViewTest, testing::Combine(kScreens, testing::Bool()),
                         StageName);
