/*
 * Describes the shop's movable and built things as prefabs: each factory returns a name and a
 * function that fills in the object handed to it with shapes, colliders and behaviour. What
 * depends on the device kind comes from one table, LookOf, so a box, its desk and its display
 * model agree in colour. The desk is where the parts meet, since it holds the display model's
 * prefab and the slots and standing points matched by index. The mat and pallet functions at the
 * end return no prefab; they only add shapes to an object the caller already has.
 */
#include "shop/looks/ShopTemplates.h"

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
#include "presentation/AwardJump.h"
#include "presentation/EffectSound.h"
#include "shop/feel/BillFlight.h"
#include "shop/looks/Palette.h"
#include "shop/looks/Shapes.h"
#include "shop/scene/ShopLayout.h"
#include "staff/StaffMember.h"

namespace shopfloor::shop {
namespace {

// The height of the dark seam along a box's base.
constexpr float kSeamUnits = 0.07f;

// Four slots along the desk top, 1.1 apart; customers stand 1.6 in front.
constexpr int kSlots = 4;
// The desk's width follows from this and kSlots: 1.1 * 4 + 0.4 = 4.8.
constexpr float kSlotSpacing = 1.1f;

// In boxSize y is the height of the carton; in deviceSize y is the thickness and z the length of
// the screen side, since the device is modelled lying flat and tilted up later.
struct KindLook {
    engine::Color box;
    engine::Color device;
    glm::vec3 boxSize;
    glm::vec3 deviceSize;
};

// Scales the channels towards 0 and keeps alpha: with 0.45, a red of 0.98 becomes 0.98 * 0.55 =
// 0.539.
engine::Color Darker(engine::Color color, float towardsBlack) {
    const float keep = 1 - towardsBlack;
    return {color.r * keep, color.g * keep, color.b * keep, color.a};
}

// Moves each channel part of its way to 1, so the result stays in range for a share from 0 to 1:
// with 0.35, 0.62 becomes 0.62 + 0.38 * 0.35 = 0.753.
engine::Color Lighter(engine::Color color, float towardsWhite) {
    return {color.r + (1 - color.r) * towardsWhite, color.g + (1 - color.g) * towardsWhite,
            color.b + (1 - color.b) * towardsWhite, color.a};
}

// The phone's look stands after the switch, so it also serves as the result for a value outside
// the enum. The three cartons share one size; a kind with another size changes the seam, tape and
// icon too, as they are derived from it.
KindLook LookOf(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::ipad:
            return {kIpadBox, kIpadBody, {1.1f, 0.48f, 0.4f}, {0.55f, 0.04f, 0.75f}};
        case DeviceKind::mac:
            return {kMacBox, kMacBody, {1.1f, 0.48f, 0.4f}, {0.8f, 0.05f, 0.6f}};
        case DeviceKind::iphone:
            break;
    }
    return {kIphoneBox, kIphoneBody, {1.1f, 0.48f, 0.4f}, {0.32f, 0.04f, 0.62f}};
}

}  // namespace

engine::Color KindColor(DeviceKind kind) {
    return LookOf(kind).box;
}

engine::Prefab MoneyBundle() {
    return engine::Prefab("Money", [](engine::GameObject& bundle) {
        // A stack of bills: a slightly darker edge under a lighter top bill,
        // a paper band round the middle and a "$" either side of it.
        AddShape(bundle, engine::MeshShape::Box, {0.5f, 0.1f, 0.26f}, {0, -0.01f, 0},
                 kBanknoteEdge);
        // The layers interlock by height: the edge block tops out at 0.04, this bill at 0.0575 and
        // the band at 0.0625. The bundle is centred on its origin, not standing on it.
        engine::GameObject& top = Child(bundle, "TopBill", {0, 0.045f, 0});
        AddShape(top, engine::MeshShape::Box, {0.5f, 0.025f, 0.26f}, {0, 0, 0}, kBanknoteGreen);
        for (const float x : {-0.15f, 0.15f})
            AddDollarSign(top, {x, 0.013f, 0}, 0.15f, kBanknoteInk);
        engine::GameObject& band = Child(bundle, "Band", {0, 0, 0});
        AddShape(band, engine::MeshShape::Box, {0.1f, 0.125f, 0.27f}, {0, 0, 0}, kBanknoteBand);
    });
}

engine::Prefab StaffMember() {
    return engine::Prefab("Helper", [](engine::GameObject& member) {
        AddFigure(member, kStaffLook, 0.95f);
        member.AddComponent<engine::Animator>();
        // No collider: a member never blocks the player, and the shop's
        // volumes never see it; it walks among the customers on the navmesh.
        auto& hands = member.AddComponent<PickManager>();
        // The load hangs from a fixed point in front of the body, not from the hand AddFigure
        // returns, so the swinging arm does not carry it along.
        hands.handpos = Child(member, "Hands", {0, 0.95f, 0.55f}).transform();
        hands.haptic = false;
        member.AddComponent<nav::AvoidanceAgent>().radius = 0.4f;
        // The mask holds the floor layer alone, which keeps other layers out of the agent's ground
        // checks.
        member.AddComponent<NavAgent>().groundMask = physics::LayerBit(layout::kFloorLayer);
        member.AddComponent<shopfloor::StaffMember>();
    });
}

engine::Prefab DeviceBox(DeviceKind kind) {
    return engine::Prefab(KindName(kind) + "_box", [kind](engine::GameObject& box) {
        box.AddComponent<Device>();
        const KindLook look = LookOf(kind);
        const glm::vec3 size = look.boxSize;
        // The carton stands on its origin, so one placed exactly on another is offset by size.y,
        // 0.48 for these kinds.
        AddShape(box, engine::MeshShape::Box, size, {0, size.y / 2, 0}, look.box);
        // A dark base seam: boxes stacked close still read one by one.
        AddShape(Child(box, "Seam", {0, 0, 0}), engine::MeshShape::Box,
                 {size.x + 0.02f, kSeamUnits, size.z + 0.02f}, {0, kSeamUnits / 2, 0},
                 Darker(look.box, 0.45f));
        // Packing tape over the lid and down the sides, and a printed device on the front.
        engine::GameObject& tape = Child(box, "Tape", {0, 0, 0});
        // The tape is 0.02 larger than the carton in height and depth, so it shows 0.01 proud on
        // the lid, front and back instead of sharing their surfaces.
        AddShape(tape, engine::MeshShape::Box, {0.16f, size.y + 0.02f, size.z + 0.02f},
                 {0, size.y / 2, 0}, kBoxTape);
        // The icon sits in the clear strip left of the tape. For the widest, the laptop, it is 1.4
        // * 0.288 = 0.403 wide around x -0.33, from about -0.53 to -0.13, between the carton's
        // side at -0.55 and the tape's edge at -0.08.
        AddDeviceIcon(box, kind, {-size.x * 0.3f, size.y / 2, -size.z / 2 - 0.005f}, size.y * 0.6f,
                      kDeskTop);
    });
}

engine::Prefab DisplayModel(DeviceKind kind) {
    return engine::Prefab(KindName(kind), [kind](engine::GameObject& model) {
        const KindLook look = LookOf(kind);
        const glm::vec3 size = look.deviceSize;
        engine::GameObject& stand = Child(model, "Stand", {0, 0, 0});
        AddShape(stand, engine::MeshShape::Box, {size.x * 0.4f, 0.2f, 0.1f}, {0, 0.1f, 0},
                 look.device);
        // Raises the body so that it meets the top of the 0.2 high stand: a phone 0.62 long has
        // its centre at 0.51, and tilted it reaches down to about 0.21.
        engine::GameObject& body = Child(model, "Body", {0, 0.2f + size.z / 2, 0});
        // Turns the flat device almost upright, its top face towards -z and slightly up, the side
        // on which a desk has its standing points.
        body.transform().SetLocalEulerAngles({-75, 0, 0});
        AddShape(body, engine::MeshShape::Box, size, {0, 0, 0}, look.device);
        // A dark glass edge round a lit screen in the kind's colour.
        engine::GameObject& screen = Child(body, "Screen", {0, 0.005f + size.y / 2, 0});
        AddShape(screen, engine::MeshShape::Box, {size.x * 0.9f, 0.01f, size.z * 0.92f}, {0, 0, 0},
                 kDeviceScreen);
        const engine::Color lit = Lighter(look.box, 0.35f);
        // Its top lies at 0.008 against the glass's 0.005, so the lit part shows over the glass
        // and leaves a dark edge around it.
        AddShape(screen, engine::MeshShape::Box, {size.x * 0.78f, 0.012f, size.z * 0.8f},
                 {0, 0.002f, 0}, lit);
    });
}

engine::Prefab FlyCashIcon() {
    return engine::Prefab("FlyCash", [](engine::GameObject& icon) {
        // A bill: an inked edge round a green face with a seal in its middle.
        engine::GameObject& path = Child(icon, "Path", {0, 0, 0});
        // The drawing hangs from Face, which hangs from Path. BillFlight is handed the outer
        // transform and AwardJump the inner one, so a move of Path carries along whatever is done
        // to Face.
        engine::GameObject& face = Child(path, "Face", {0, 0, 0});
        auto& edge = face.AddComponent<engine::Image>();
        edge.sprite = "bill";
        edge.color = kBanknoteInk;
        edge.size = {50, 28};
        auto& paper = Child(face, "Paper", {0, 0, 0}).AddComponent<engine::Image>();
        paper.sprite = "bill";
        paper.color = kBanknoteGreen;
        // Smaller than the edge by 6 pixels each way, which leaves an inked rim of 3 pixels.
        paper.size = {44, 22};
        auto& seal = Child(face, "Seal", {0, 0, 0}).AddComponent<engine::Image>();
        seal.sprite = "dot";
        seal.color = kBanknoteEdge;
        seal.size = {13, 13};
        icon.AddComponent<engine::Animator>();
        icon.AddComponent<AwardJump>().face = face.transform();
        icon.AddComponent<BillFlight>().path = path.transform();
        // A pointer to a member names the sound without binding any particular OptionManager here.
        icon.AddComponent<EffectSound>().sound = &OptionManager::OnCash;
    });
}

// The desk's front is its -z side: the coloured panel, the device icons and the standing points
// all lie there, while the sign rises at the back. `kind` is captured by value, so the function
// does not depend on the caller's variable.
engine::Prefab DeskTemplate(DeviceKind kind) {
    return engine::Prefab(KindName(kind) + "_desk", [kind](engine::GameObject& root) {
        root.tag = "Desk";
        const float width = kSlotSpacing * kSlots + 0.4f;
        const KindLook look = LookOf(kind);
        AddShape(root, engine::MeshShape::Box, {width, 0.8f, 1.2f}, {0, 0.4f, 0}, kDeskBase);
        engine::GameObject& top = Child(root, "Top", {0, 0.8f, 0});
        AddShape(top, engine::MeshShape::Box, {width + 0.1f, 0.1f, 1.3f}, {0, 0.05f, 0}, kDeskTop);
        // The front panel in the kind's colour, with the kind's device on it.
        engine::GameObject& front = Child(root, "Front", {0, 0.42f, -0.61f});
        // The panel's face is at z -0.625 and the icons' plane at -0.63, just clear of it; the
        // desk base ends at -0.6 behind both.
        AddShape(front, engine::MeshShape::Box, {width - 0.3f, 0.5f, 0.03f}, {0, 0, 0}, look.box);
        for (const float x : {-1.2f, 1.2f})
            AddDeviceIcon(front, kind, {x, 0, -0.02f}, 0.36f, kDeskTop);
        // A sign on two posts behind the desk, seen over the devices.
        for (const float x : {-0.9f, 0.9f}) {
            AddShape(Child(root, "SignPost", {x, 0, 0.5f}), engine::MeshShape::Box,
                     {0.08f, 2.3f, 0.08f}, {0, 1.15f, 0}, kSignPost);
        }
        engine::GameObject& sign = Child(root, "Sign", {0, 2.25f, 0.5f});
        AddShape(sign, engine::MeshShape::Box, {2.4f, 0.9f, 0.12f}, {0, 0, 0}, look.box);
        // A larger pale board set back by 0.06 from the coloured face, so it shows as a 0.05 rim
        // around the sign.
        AddShape(sign, engine::MeshShape::Box, {2.5f, 1.0f, 0.08f}, {0, 0, 0.04f}, kDeskTop);
        AddDeviceIcon(sign, kind, {0, 0, -0.06f}, 0.66f, kDeskTop);
        // This collider and the obstacle below describe the same box, 0.9 high as base plus top;
        // change them together, or walkers and physics disagree about where the desk is. The later
        // volume runs from z -3 to 0.6, so it takes in the standing points at -1.6 and ends at the
        // desk's back.
        root.AddComponent<physics::BoxCollider>(
            physics::BoxColliderSettings{{0, 0.45f, 0}, {width, 0.9f, 1.2f}, false});
        auto& obstacle = root.AddComponent<nav::NavObstacle>();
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
            // Centres the row on the desk: for i from 0 to 3, (i - 1.5) * 1.1 gives -1.65, -0.55,
            // 0.55 and 1.65. The division must stay in floats, as 3 / 2 in integers would shift
            // the row by half a slot.
            const float x = (static_cast<float>(i) - (kSlots - 1) / 2.0f) * kSlotSpacing;
            auto& slot = Child(root, "Slot", {x, 0.9f, 0}).AddComponent<Putter>();
            slot.desk = desk;
            slot.index = i;
            // Both lists grow once per pass, so position i in each matches slot.index and the
            // standing point is straight in front of its slot.
            desk.putters.emplace_back(slot);
            desk.targetpos.emplace_back(Child(root, "StandPoint", {x, 0, -1.6f}).transform());
        }
    });
}

namespace {

constexpr float kMatHeight = 0.04f;

// A mat with a white border; returns the plane just over its face, for its icon.
engine::GameObject& AddMat(engine::GameObject& mat, float size, engine::Color face) {
    // The mat lies on its origin and its top is at 0.04. The coloured face leaves a border of 0.15
    // on each side whatever the size, so `size` must be more than 0.3.
    AddShape(mat, engine::MeshShape::Box, {size, kMatHeight, size}, {0, kMatHeight / 2, 0},
             kMatBorder);
    engine::GameObject& inner = Child(mat, "MatFace", {0, kMatHeight, 0});
    AddShape(inner, engine::MeshShape::Box, {size - 0.3f, 0.01f, size - 0.3f}, {0, 0, 0}, face);
    // 0.05 above the mat's origin and 0.005 over the face, so icon plates 0.01 thick rest on the
    // face when centred on this plane.
    return Child(inner, "Icon", {0, 0.01f, 0});
}

}  // namespace

void AddCashMatLook(engine::GameObject& mat, float size) {
    engine::GameObject& icon = AddMat(mat, size, kMoneyMat);
    // The rim inside the bill is a fixed 0.06 per side, so `size` must exceed about 0.44 for the
    // inner face to keep a positive depth: 0.44 * 0.55 * 0.5 is 0.121 against the 0.12 taken off.
    const float bill = size * 0.55f;
    AddShape(icon, engine::MeshShape::Box, {bill, 0.01f, bill * 0.5f}, {0, 0, 0}, kDeskTop);
    AddShape(Child(icon, "BillFace", {0, 0.006f, 0}), engine::MeshShape::Box,
             {bill - 0.12f, 0.01f, bill * 0.5f - 0.12f}, {0, 0, 0}, kMoneyMatBill);
    AddDollarSign(icon, {0, 0.014f, 0}, bill * 0.36f, kDeskTop);
}

void AddStaffMatLook(engine::GameObject& mat, float size) {
    engine::GameObject& icon = AddMat(mat, size, kStaffMat);
    // The other measures of the figure are multiples of the head. The cut's upper edge falls at
    // -1.55 + 1.2 / 2 = -0.95 heads, exactly the centre line of the body disc, and it must have
    // the mat's face colour to pass for the background.
    const float head = size * 0.22f;
    AddShape(icon, engine::MeshShape::Cylinder, {head, 0.01f, head}, {0, 0, head * 0.75f},
             kDeskTop);
    AddShape(icon, engine::MeshShape::Cylinder, {head * 2.1f, 0.01f, head * 2.1f},
             {0, 0, -head * 0.95f}, kDeskTop);
    // The body is a half disc: the mat's face covers its lower half.
    AddShape(Child(icon, "IconCut", {0, 0.002f, 0}), engine::MeshShape::Box,
             {head * 2.4f, 0.012f, head * 1.2f}, {0, 0, -head * 1.55f}, kStaffMat);
}

void AddPalletLook(engine::GameObject& pile, glm::vec3 size) {
    constexpr int kSlats = 7;
    // Seven slats with gaps between them fill the depth: for size.z 0.98 a slat is 0.1 deep, the
    // centres run from -0.44 to 0.44 in steps of 0.147, and the gaps are about 0.047.
    const float slat = size.z / (kSlats * 1.4f);
    // The runners' spacing follows the width but their own 0.4 does not, so the outer two stay
    // within the slats from a size.x of 2.5 up: 0.42 * 2.5 + 0.2 = 1.25.
    for (const float x : {-0.42f, 0.0f, 0.42f}) {
        AddShape(pile, engine::MeshShape::Box, {0.4f, size.y * 0.65f, size.z},
                 {x * size.x, size.y * 0.325f, 0}, kPalletRunner);
    }
    for (int i = 0; i < kSlats; ++i) {
        const float z =
            -size.z / 2 + slat / 2 + static_cast<float>(i) * (size.z - slat) / (kSlats - 1);
        // The slats fill the top 0.35 of the height and the runners the 0.65 below, so the two
        // meet without overlap and the pallet's top is exactly at size.y.
        AddShape(pile, engine::MeshShape::Box, {size.x, size.y * 0.35f, slat},
                 {0, size.y * 0.825f, z}, kPalletWood);
    }
}

}  // namespace shopfloor::shop
