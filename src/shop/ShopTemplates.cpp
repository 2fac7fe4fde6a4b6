/*
 * Builds prefabs for the shop's money, staff, devices and desks, each a name plus a builder that
 * adds shapes, child objects and components to the object it is handed. Builders that depend on a
 * device kind capture it by value, so they do not rely on the function's parameter still existing.
 * LookOf() gives both the box and the display model of a kind their colours and sizes.
 * DeskTemplate() hands its desk the DisplayModel() of the same kind and ties the desk to its slots
 * and stand points.
 */
#include "shop/ShopTemplates.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "floor/Desk.h"
#include "floor/NavAgent.h"
#include "floor/Putter.h"
#include "nav/AvoidanceAgent.h"
#include "nav/NavObstacle.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsWorld.h"
#include "player/PickManager.h"
#include "shop/EffectSound.h"
#include "shop/Shapes.h"
#include "shop/ShopLayout.h"
#include "staff/StaffMember.h"

namespace shopfloor::shop {
namespace {

constexpr engine::Color kBanknoteGreen{0.35f, 0.78f, 0.36f, 1};
constexpr engine::Color kBandYellow{0.98f, 0.86f, 0.3f, 1};
constexpr engine::Color kStaffShirt{0.25f, 0.55f, 0.95f, 1};
constexpr engine::Color kScreen{0.12f, 0.14f, 0.2f, 1};
constexpr engine::Color kDeskTop{0.97f, 0.97f, 0.98f, 1};
constexpr engine::Color kDeskBase{0.55f, 0.62f, 0.75f, 1};

// Four slots along the desk top, 1.1 apart; customers stand 1.6 in front.
constexpr int kSlots = 4;
constexpr float kSlotSpacing = 1.1f;

struct KindLook {
    engine::Color box;
    engine::Color device;
    glm::vec3 boxSize;
    // Measured lying flat: y is the thickness and z the long or short side that DisplayModel()
    // tilts upright.
    glm::vec3 deviceSize;
};

KindLook LookOf(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::ipad:
            return {{0.98f, 0.62f, 0.3f, 1},
                    {0.92f, 0.92f, 0.95f, 1},
                    {1.1f, 0.55f, 0.4f},
                    {0.55f, 0.04f, 0.75f}};
        case DeviceKind::mac:
            return {{0.62f, 0.5f, 0.95f, 1},
                    {0.78f, 0.8f, 0.84f, 1},
                    {1.1f, 0.55f, 0.4f},
                    {0.8f, 0.05f, 0.6f}};
        case DeviceKind::iphone:
            // Leaves the switch for the return below, which also serves any value outside the
            // enum, so every path returns a look.
            break;
    }
    return {{0.95f, 0.36f, 0.45f, 1},
            {0.2f, 0.22f, 0.28f, 1},
            {1.1f, 0.55f, 0.4f},
            {0.32f, 0.04f, 0.62f}};
}

}  // namespace

engine::Prefab MoneyBundle() {
    return engine::Prefab("Money", [](engine::GameObject& bundle) {
        AddShape(bundle, engine::MeshShape::Box, {0.5f, 0.12f, 0.26f}, {0, 0, 0}, kBanknoteGreen);
        engine::GameObject& band = Child(bundle, "Band", {0, 0, 0});
        // Slightly taller and deeper than the notes (0.13 against 0.12, 0.27 against 0.26), so the
        // band shows 0.005 proud on each side instead of sharing their faces.
        AddShape(band, engine::MeshShape::Box, {0.12f, 0.13f, 0.27f}, {0, 0, 0}, kBandYellow);
    });
}

engine::Prefab StaffMember() {
    return engine::Prefab("Helper", [](engine::GameObject& member) {
        AddFigure(member, kStaffShirt, 1.4f);
        member.AddComponent<engine::Animator>();
        // No collider: a member never blocks the player, and the shop's
        // volumes never see it; it walks among the customers on the navmesh.
        auto& hands = member.AddComponent<PickManager>();
        // The carrying point is a child object, so it moves and turns with the member.
        hands.handpos = Child(member, "Hands", {0, 0.95f, 0.55f}).transform();
        hands.haptic = false;
        member.AddComponent<nav::AvoidanceAgent>().radius = 0.4f;
        member.AddComponent<NavAgent>().groundMask = physics::LayerBit(layout::kFloorLayer);
        // Qualified because the plain name here finds the function StaffMember() of this
        // namespace, not the component class.
        member.AddComponent<shopfloor::StaffMember>();
    });
}

engine::Prefab DeviceBox(DeviceKind kind) {
    return engine::Prefab(KindName(kind) + "_box", [kind](engine::GameObject& box) {
        box.AddComponent<Device>();
        const KindLook look = LookOf(kind);
        // Raised by half its height so the object's origin lies at the bottom of the box, which
        // lets boxes be placed by the surface under them.
        AddShape(box, engine::MeshShape::Box, look.boxSize, {0, look.boxSize.y / 2, 0}, look.box);
        engine::GameObject& label = Child(box, "Label", {0, 0, 0});
        // The extra 0.02 of depth makes the label stand out 0.01 at both front and back.
        AddShape(label, engine::MeshShape::Box, {0.5f, 0.3f, look.boxSize.z + 0.02f},
                 {0, look.boxSize.y / 2, 0}, kDeskTop);
    });
}

engine::Prefab DisplayModel(DeviceKind kind) {
    return engine::Prefab(KindName(kind), [kind](engine::GameObject& model) {
        const KindLook look = LookOf(kind);
        const glm::vec3 size = look.deviceSize;
        engine::GameObject& stand = Child(model, "Stand", {0, 0, 0});
        AddShape(stand, engine::MeshShape::Box, {size.x * 0.4f, 0.2f, 0.1f}, {0, 0.1f, 0},
                 look.device);
        // The centre sits half the device's length above the 0.2 high stand: for the iphone 0.2 +
        // 0.62 / 2 = 0.51.
        engine::GameObject& body = Child(model, "Body", {0, 0.2f + size.z / 2, 0});
        body.transform().SetLocalEulerAngles({-75, 0, 0});
        AddShape(body, engine::MeshShape::Box, size, {0, 0, 0}, look.device);
        // A child of the tilted body, so it leans with it. Half the body's thickness plus half the
        // screen's own 0.01 rests it on the face: 0.02 + 0.005 = 0.025 for the iphone.
        engine::GameObject& screen = Child(body, "Screen", {0, 0.005f + size.y / 2, 0});
        AddShape(screen, engine::MeshShape::Box, {size.x * 0.88f, 0.01f, size.z * 0.9f}, {0, 0, 0},
                 kScreen);
    });
}

engine::Prefab FlyCashIcon() {
    return engine::Prefab("FlyCash", [](engine::GameObject& icon) {
        auto& image = icon.AddComponent<engine::Image>();
        image.sprite = "cash";
        image.color = kBanknoteGreen;
        image.size = {40, 40};
        icon.AddComponent<engine::Animator>();
        // Only the address of OnCash is stored; nothing is called while the icon is built.
        icon.AddComponent<EffectSound>().sound = &OptionManager::OnCash;
    });
}

engine::Prefab DeskTemplate(DeviceKind kind) {
    return engine::Prefab(KindName(kind) + "_desk", [kind](engine::GameObject& root) {
        root.tag = "Desk";
        // Four slots at 1.1 plus 0.4 of margin make 4.8; the shapes, the colliders and the
        // obstacle all derive from this width.
        const float width = kSlotSpacing * kSlots + 0.4f;
        AddShape(root, engine::MeshShape::Box, {width, 0.8f, 1.2f}, {0, 0.4f, 0}, kDeskBase);
        engine::GameObject& top = Child(root, "Top", {0, 0.8f, 0});
        AddShape(top, engine::MeshShape::Box, {width + 0.1f, 0.1f, 1.3f}, {0, 0.05f, 0}, kDeskTop);
        root.AddComponent<physics::BoxCollider>(
            physics::BoxColliderSettings{{0, 0.45f, 0}, {width, 0.9f, 1.2f}, false});
        auto& obstacle = root.AddComponent<nav::NavObstacle>();
        // Same size and centre as the solid collider above; keep the two in step, or paths and
        // collisions would disagree about where the desk is.
        obstacle.size = {width, 0.9f, 1.2f};
        obstacle.center = {0, 0.45f, 0};
        // The volume the player stands in to stock the desk, mostly on the player's side.
        root.AddComponent<physics::BoxCollider>(
            physics::BoxColliderSettings{{0, 1, -1.2f}, {width + 1, 2, 3.6f}, true});

        auto& desk = root.AddComponent<Desk>();
        desk.type = kind;
        desk.realDeviceTemplate = DisplayModel(kind);
        desk.realpos = Child(root, "RealPos", {0, 1, 0}).transform();
        for (int i = 0; i < kSlots; ++i) {
            // Centres the row on the desk: x is -1.65, -0.55, 0.55 and 1.65. The divisor must stay
            // a float, as integer division would give 1 instead of 1.5 and shift the row by half a
            // slot.
            const float x = (static_cast<float>(i) - (kSlots - 1) / 2.0f) * kSlotSpacing;
            auto& slot = Child(root, "Slot", {x, 0.9f, 0}).AddComponent<Putter>();
            slot.desk = desk;
            slot.index = i;
            // Slot and stand point are appended in the same pass, so entry i of putters and of
            // targetpos share one x and match slot.index.
            desk.putters.emplace_back(slot);
            desk.targetpos.emplace_back(Child(root, "StandPoint", {x, 0, -1.6f}).transform());
        }
    });
}

}  // namespace shopfloor::shop
