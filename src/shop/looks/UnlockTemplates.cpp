/*
 * Assembles an unlock zone and its two prefabs from simple shapes and images. BuildUnlockZone puts
 * the mat, the paying volume, the path obstacle and the UnlockManager on one scene object, then
 * hands the manager the desk prefab and the templates made by UnlockEffect and UnlockWidget. The z
 * constants below are offsets from the zone's position. The mat, volume, obstacle and ZoneStand
 * all derive from them, so a changed constant moves these parts together.
 */
#include "shop/looks/UnlockTemplates.h"

#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Text.h"
#include "nav/NavObstacle.h"
#include "physics/BoxCollider.h"
#include "player/UnlockUI.h"
#include "presentation/EffectSound.h"
#include "presentation/SparkBurst.h"
#include "shop/looks/Palette.h"
#include "shop/looks/Shapes.h"

namespace shopfloor::shop {
namespace {

// A desk is 4.8 wide and 1.2 deep around its place; the player stocks it
// from the -z side, so that is where the zone is paid.
constexpr float kMatWidth = 5.4f;
// The mat runs along z from this back edge to kStandFar, from 0.8 to -3.5, and so covers the
// desk's place and the stand.
constexpr float kMatBack = 0.8f;
// The paying volume lies between these two, on the -z side: 2 deep with its middle at -2.5.
constexpr float kStandNear = -1.5f;
constexpr float kStandFar = -3.5f;
constexpr float kRingSize = 100;
// Added on every side of the paying volume, so each size grows by twice this.
constexpr float kKeepOffMargin = 0.3f;

}  // namespace

engine::Prefab UnlockWidget() {
    return engine::Prefab("UnlockUI", [](engine::GameObject& root) {
        auto& widget = root.AddComponent<UnlockUI>();
        AddImage(root, "dot", kWidgetShade, {kRingSize, kRingSize});
        AddImage(Child(root, "Track", {0, 0, 0}), "ring", kRingTrack, {kRingSize, kRingSize});
        engine::Image& fill = AddImage(Child(root, "Fill", {0, 0, 0}), "ring", kMoneyIconGreen,
                                       {kRingSize, kRingSize});
        // An empty ring until a payment fills it.
        fill.fillAmount = 0;
        // The widget component works on the parts of its own instance, so each part is handed over
        // as it is built.
        widget.fill = fill;
        engine::GameObject& cash = Child(root, "Cash", {0, 16, 0});
        AddImage(cash, "cash", kMoneyIconGreen, {34, 22});
        widget.cashObj = cash;
        widget.textMesh =
            AddLabel(Child(root, "Price", {0, -14, 0}), "", 28, engine::Color::White());
    });
}

engine::Prefab UnlockEffect() {
    return engine::Prefab("UnlockEffect", [](engine::GameObject& root) {
        root.AddComponent<EffectSound>().sound = &OptionManager::OnSuccess;
        AddShape(root, engine::MeshShape::Cylinder, {3.2f, 0.05f, 3.2f}, {0, 0.05f, 0},
                 kBurstFlash);
        // Sparkles thrown high and wide, and dust rolling out along the floor.
        engine::GameObject& sparks = Child(root, "Sparks", {0, 0, 0});
        sparks.AddComponent<SparkBurst>();
        constexpr int kSparks = 16;
        for (int i = 0; i < kSparks; ++i) {
            // Sixteen sparks stand 22.5 degrees apart. Reach cycles through 0.5, 0.8 and 1.1 and
            // height through 0.3, 0.55, 0.8 and 1.05; as the cycles differ in length, a pair comes
            // back only after 12 sparks. Spark 5 gets reach 1.1 and height 0.55.
            const float turn = glm::two_pi<float>() * static_cast<float>(i) / kSparks;
            const float reach = 0.5f + 0.3f * static_cast<float>(i % 3);
            engine::GameObject& spark =
                Child(sparks, "Spark",
                      {reach * std::cos(turn), 0.3f + 0.25f * static_cast<float>(i % 4),
                       reach * std::sin(turn)});
            spark.transform().SetLocalEulerAngles({45, 30.0f * static_cast<float>(i), 45});
            // The index wraps at the palette's own size, so colours can be added or removed there
            // without touching this loop.
            AddShape(spark, engine::MeshShape::Box, glm::vec3(0.22f), {0, 0, 0},
                     kBurstSparks[i % std::size(kBurstSparks)]);
        }
        engine::GameObject& dust = Child(root, "Dust", {0, 0, 0});
        auto& roll = dust.AddComponent<SparkBurst>();
        // The dust sets its own speeds and gravity, while the sparks above keep the component's
        // defaults.
        roll.outward = 2.2f;
        roll.upward = 1.2f;
        roll.gravity = 2.4f;
        constexpr int kPuffs = 10;
        for (int i = 0; i < kPuffs; ++i) {
            // The half step puts the first puff at 18 degrees and the next at 54, 36 degrees
            // apart.
            const float turn = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / kPuffs;
            engine::GameObject& puff =
                Child(dust, "Dust", {1.4f * std::cos(turn), 0.25f, 1.4f * std::sin(turn)});
            AddShape(puff, engine::MeshShape::Sphere, glm::vec3(0.7f), {0, 0, 0}, kBurstDust);
        }
    });
}

glm::vec3 ZoneStand(glm::vec3 zonePosition) {
    // The middle of -1.5 and -3.5 is -2.5, so a zone at (4, 0, 6) is paid from (4, 0, 3.5). Height
    // and x stay those of the zone.
    return zonePosition + glm::vec3(0, 0, (kStandNear + kStandFar) / 2);
}

UnlockManager& BuildUnlockZone(engine::Scene& scene, glm::vec3 position, std::string savestr,
                               std::int64_t price, engine::Prefab desk, int steps) {
    UnlockManager* zone = nullptr;
    // The callback sets `zone`, which is dereferenced after the call, so Build has to run it
    // before returning.
    scene.Build([&] {
        // The name needs `savestr` while it still holds its text; it is moved into the manager
        // further down.
        engine::GameObject& object = scene.CreateObject("UnlockZone_" + savestr);
        object.transform().SetPosition(position);
        // 0.8 + 3.5 gives a depth of 4.3. The box is placed by its middle, z -1.35, and half its
        // thickness lifts it to rest on the floor.
        const float matDepth = kMatBack - kStandFar;
        AddShape(object, engine::MeshShape::Box, {kMatWidth, 0.04f, matDepth},
                 {0, 0.02f, kMatBack - matDepth / 2}, kUnlockMat);
        // The volume is 2 deep around z -2.5 and reaches from the floor to a height of 2.
        const float standDepth = kStandNear - kStandFar;
        object.AddComponent<physics::BoxCollider>(physics::BoxColliderSettings{
            {0, 1, kStandNear - standDepth / 2}, {kMatWidth, 2, standDepth}, true});
        // Walkers' paths go round a zone, so a staff member or the shop playing
        // itself never pays for what it only passes; a player steers freely.
        // A path hugs an obstacle at a walker's radius: the margin keeps a
        // wider figure clear of the volume too.
        auto& keepOff = object.AddComponent<nav::NavObstacle>();
        // With the margin the obstacle is 6.0 wide and 2.6 deep, from z -3.8 to -1.2. It shares
        // the volume's middle, which keeps the margin equal on opposite sides.
        keepOff.size = {kMatWidth + 2 * kKeepOffMargin, 0.5f, standDepth + 2 * kKeepOffMargin};
        keepOff.center = {0, 0.25f, kStandNear - standDepth / 2};

        zone = &object.AddComponent<UnlockManager>();
        zone->savestr = std::move(savestr);
        zone->needVale = price;
        zone->解锁次数 = steps;
        zone->desk = std::move(desk);
        zone->unlockEfx = UnlockEffect();
        zone->unlockuiTemplate = UnlockWidget();
    });
    return *zone;
}

}  // namespace shopfloor::shop
