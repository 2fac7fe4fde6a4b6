/*
 * Builds the shop's things and people out of boxes, cylinders and spheres, where one more shape
 * means one more mesh renderer on an object. The mesh drawings rest on AddShape and Child, and
 * flat signs are layered by small differences in thickness so that the upper layer shows. A figure
 * goes through a Builder that multiplies one set of proportions by a scale and hangs the limbs
 * from joint objects, with the feet at height 0. The image and label helpers add interface
 * components instead.
 */
#include "shop/looks/Shapes.h"

#include <cmath>

#include "engine/FigureParts.h"
#include "engine/Scene.h"
#include "presentation/OutLineVex.h"
#include "shop/looks/Palette.h"

namespace shopfloor::shop {
namespace {
// The outline's width as a share of the font size.
constexpr float kOutlineWidth = 0.045f;

// Weighs green most and blue least, and ignores alpha. kPaymentText (1, 0.88, 0.3) gives 0.3 +
// 0.519 + 0.033 = 0.852 and counts as light; kTipText (0.15, 0.18, 0.25) gives about 0.18 and
// counts as dark.
bool Light(const engine::Color& color) {
    return 0.3f * color.r + 0.59f * color.g + 0.11f * color.b > 0.5f;
}
}  // namespace

// Adds a new renderer on each call, so one object can carry several shapes that move together. The
// returned reference lets a caller adjust that single shape, as Detail does with its shadow.
engine::MeshRenderer& AddShape(engine::GameObject& object, engine::MeshShape shape, glm::vec3 size,
                               glm::vec3 center, engine::Color color) {
    auto& mesh = object.AddComponent<engine::MeshRenderer>();
    mesh.shape = shape;
    mesh.size = size;
    mesh.center = center;
    mesh.color = color;
    return mesh;
}

engine::GameObject& Child(engine::GameObject& parent, const char* name, glm::vec3 localPosition) {
    engine::GameObject& child = parent.scene().CreateObject(name, &parent.transform());
    child.transform().SetLocalPosition(localPosition);
    return child;
}

engine::Image& AddImage(engine::GameObject& object, const char* sprite, engine::Color color,
                        glm::vec2 size) {
    auto& image = object.AddComponent<engine::Image>();
    image.sprite = sprite;
    image.color = color;
    image.size = size;
    return image;
}

engine::Text& AddLabel(engine::GameObject& object, std::string text, float fontSize,
                       engine::Color color) {
    auto& label = object.AddComponent<engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    // The rim is decided once, from the colour passed in, and scales with the text: a font size of
    // 40 gives a width of 40 * 0.045 = 1.8.
    if (Light(color)) {
        auto& outline = object.AddComponent<Vex::UI::OutLineVex>();
        outline.effectColor = kTextOutline;
        const float width = fontSize * kOutlineWidth;
        outline.effectDistance = {width, -width};
    }
    return label;
}

void AddDollarSign(engine::GameObject& object, glm::vec3 at, float height, engine::Color color) {
    // An S of three bars and two half uprights, with a stroke through it.
    const float w = height * 0.55f;
    const float t = height * 0.13f;
    const float half = height / 2;
    auto bar = [&](glm::vec3 size, glm::vec3 offset) {
        AddShape(object, engine::MeshShape::Box, size, at + offset, color);
    };
    // Pulling the outer bars in by half their thickness keeps them flush with the ends: for height
    // 1, t is 0.13 and the bars sit at -0.435, 0 and 0.435, reaching exactly 0.5.
    for (const float z : {-half + t / 2, 0.0f, half - t / 2})
        bar({w, 0.01f, t}, {0, 0, z});
    // The left upright spans the upper half and the right one the lower half; exchanging their x
    // signs would mirror the S.
    bar({t, 0.01f, half}, {-w / 2 + t / 2, 0, half / 2});
    bar({t, 0.01f, half}, {w / 2 - t / 2, 0, -half / 2});
    // Slightly thicker than the bars, so its faces do not coincide with theirs. It is also longer
    // than `height`, which measures the S alone: for height 1 the stroke reaches 0.625 each way.
    bar({t * 0.7f, 0.012f, height * 1.25f}, {0, 0, 0});
}

// The offsets and angles belong together: for size 1 the short stroke's lower end falls near
// (-0.06, -0.24) and the long one's near (-0.11, -0.24), so they overlap in the corner. Changing
// one angle alone opens the joint.
void AddTick(engine::GameObject& object, glm::vec3 at, float size, engine::Color color) {
    engine::GameObject& tick = Child(object, "Tick", at);
    engine::GameObject& shortStroke = Child(tick, "Short", {-size * 0.22f, -size * 0.08f, 0});
    shortStroke.transform().SetLocalEulerAngles({0, 0, -45});
    AddShape(shortStroke, engine::MeshShape::Box, {size * 0.45f, size * 0.16f, 0.03f}, {0, 0, 0},
             color);
    engine::GameObject& longStroke = Child(tick, "Long", {size * 0.14f, size * 0.08f, 0});
    longStroke.transform().SetLocalEulerAngles({0, 0, 52});
    AddShape(longStroke, engine::MeshShape::Box, {size * 0.8f, size * 0.16f, 0.03f}, {0, 0, 0},
             color);
}

void AddDeviceIcon(engine::GameObject& object, DeviceKind kind, glm::vec3 at, float size,
                   engine::Color color) {
    engine::GameObject& icon = Child(object, "DeviceIcon", at);
    // Each plate has its back on the icon's plane and grows towards -z, so the 0.05 deep screen
    // stands 0.02 in front of the 0.03 deep casing. Depth is not multiplied by `size`; only the
    // outline is.
    auto plate = [&](glm::vec2 extent, glm::vec2 offset, engine::Color shade, float depth) {
        AddShape(icon, engine::MeshShape::Box, {extent.x * size, extent.y * size, depth},
                 {offset.x * size, offset.y * size, -depth / 2}, shade);
    };
    switch (kind) {
        case DeviceKind::iphone:
            plate({0.5f, 1.0f}, {0, 0}, color, 0.03f);
            plate({0.38f, 0.78f}, {0, 0.02f}, kIconScreen, 0.05f);
            break;
        case DeviceKind::ipad:
            plate({0.8f, 1.0f}, {0, 0}, color, 0.03f);
            plate({0.66f, 0.84f}, {0, 0}, kIconScreen, 0.05f);
            break;
        case DeviceKind::mac:
            // The lid spans -0.22 to 0.5 and the base -0.36 to -0.24, which leaves a gap of 0.02
            // as the hinge. At 1.4 times `size`, the base makes this the widest icon.
            plate({1.1f, 0.72f}, {0, 0.14f}, color, 0.03f);
            plate({0.96f, 0.58f}, {0, 0.14f}, kIconScreen, 0.05f);
            plate({1.4f, 0.12f}, {0, -0.3f}, color, 0.03f);
            break;
    }
}

namespace {

using engine::MeshShape;

// The player's proportions: hips at 0.62, shoulders at 1.12, the head's
// base at 1.17; every size is scaled with the figure.
constexpr float kHip = 0.62f;
constexpr float kShoulder = 1.12f;
constexpr float kNeck = 1.17f;
constexpr float kHeadSize = 0.44f;

// Scales the numbers and leaves the transforms' own scale alone, so a thing hung under a part
// keeps its own size. Positions, sizes and centres must all pass through here, or the parts drift
// apart when k is not 1.
struct Builder {
    engine::GameObject& root;
    float k;

    engine::GameObject& Part(engine::GameObject& parent, const char* name, glm::vec3 at) {
        return Child(parent, name, at * k);
    }
    void Shape(engine::GameObject& on, MeshShape shape, glm::vec3 size, glm::vec3 center,
               engine::Color color) {
        AddShape(on, shape, size * k, center * k, color);
    }
    // A part whose shadow would fall inside a larger part's: on the body's
    // surface, on top of the head, or on the ground under the figure.
    void Detail(engine::GameObject& on, MeshShape shape, glm::vec3 size, glm::vec3 center,
                engine::Color color) {
        AddShape(on, shape, size * k, center * k, color).castShadows = false;
    }
};

// Each leg's origin is at the hip and its boxes hang below it, so turning the leg object swings it
// from the hip.
void AddLegs(Builder& b, const FigureLook& look) {
    for (const float side : {-1.0f, 1.0f}) {
        engine::GameObject& leg =
            b.Part(b.root, side < 0 ? engine::figure::kLeftLeg : engine::figure::kRightLeg,
                   {0.13f * side, kHip, 0});
        b.Shape(leg, MeshShape::Box, {0.21f, 0.56f, 0.23f}, {0, -0.28f, 0}, look.trousers);
        // The sole lands on the ground: 0.62 - 0.57 - 0.1 / 2 = 0. The shift along z points the
        // toes to +z, the way the figure faces.
        b.Detail(leg, MeshShape::Box, {0.23f, 0.1f, 0.32f}, {0, -0.57f, 0.04f}, kShoes);
    }
}

void AddBody(Builder& b, const FigureLook& look) {
    engine::GameObject& body = b.Part(b.root, engine::figure::kBody, {0, kHip, 0});
    b.Shape(body, MeshShape::Box, {0.54f, 0.54f, 0.32f}, {0, 0.27f, 0}, look.shirt);
    switch (look.outfit) {
        // The skirt reaches from 0.06 above the hip to 0.3 below it and hides the tops of the
        // legs; below it the legs still show the trousers colour, which a look can set to skin.
        case Outfit::dress:
            b.Shape(body, MeshShape::Cylinder, {0.66f, 0.36f, 0.66f}, {0, -0.12f, 0}, look.shirt);
            break;
        case Outfit::suit:
            b.Detail(body, MeshShape::Box, {0.22f, 0.2f, 0.02f}, {0, 0.44f, 0.165f},
                     engine::Color::White());
            // The torso's front is at z 0.16, the shirt front ends at 0.175 and the tie at 0.187,
            // so each layer shows over the one behind.
            b.Detail(body, MeshShape::Box, {0.08f, 0.34f, 0.03f}, {0, 0.33f, 0.172f}, look.accent);
            break;
        case Outfit::backpack:
            b.Shape(body, MeshShape::Box, {0.42f, 0.44f, 0.2f}, {0, 0.3f, -0.25f}, look.accent);
            break;
        case Outfit::apron:
            b.Detail(body, MeshShape::Box, {0.44f, 0.62f, 0.03f}, {0, 0.18f, 0.17f}, look.accent);
            break;
        case Outfit::hoodie:
            b.Shape(body, MeshShape::Box, {0.44f, 0.2f, 0.16f}, {0, 0.52f, -0.17f}, look.shirt);
            b.Detail(body, MeshShape::Box, {0.34f, 0.14f, 0.02f}, {0, 0.14f, 0.165f}, look.accent);
            break;
        case Outfit::plain:
            break;
    }
}

// The hand object is a child of the arm, so whatever hangs from it follows the arm's swing.
engine::GameObject& AddArms(Builder& b, const FigureLook& look) {
    engine::GameObject* rightHand = nullptr;
    for (const float side : {-1.0f, 1.0f}) {
        engine::GameObject& arm =
            b.Part(b.root, side < 0 ? engine::figure::kLeftArm : engine::figure::kRightArm,
                   {0.34f * side, kShoulder, 0});
        b.Shape(arm, MeshShape::Box, {0.15f, 0.46f, 0.16f}, {0, -0.2f, 0}, look.shirt);
        b.Shape(arm, MeshShape::Box, glm::vec3(0.14f), {0, -0.49f, 0}, kSkin);
        if (side > 0)
            rightHand = &b.Part(arm, "Hand", {0, -0.5f, 0});
    }
    // The loop's second pass has side 1 and sets the pointer, so it is not null here.
    return *rightHand;
}

// Heights count from the neck, where the skull spans 0.02 to 0.46. The `cap` lambda is close-lying
// hair shared by four styles; HairStyle::cap does not use it, and like the beanie it is drawn in
// the accent colour with no hair.
void AddHair(Builder& b, engine::GameObject& head, const FigureLook& look) {
    const engine::Color hair = look.hair;
    auto piece = [&](MeshShape shape, glm::vec3 size, glm::vec3 center, engine::Color color) {
        b.Shape(head, shape, size, center, color);
    };
    // Hair lying close over the top of the head, whose shadow the head's covers.
    auto cap = [&] {
        b.Detail(head, MeshShape::Box, {0.47f, 0.13f, 0.47f}, {0, 0.42f, -0.01f}, hair);
    };
    switch (look.hairStyle) {
        case HairStyle::crop:
            cap();
            break;
        case HairStyle::long_:
            cap();
            piece(MeshShape::Box, {0.48f, 0.5f, 0.16f}, {0, 0.16f, -0.17f}, hair);
            break;
        case HairStyle::bun:
            cap();
            piece(MeshShape::Sphere, glm::vec3(0.22f), {0, 0.52f, -0.12f}, hair);
            break;
        case HairStyle::ponytail:
            cap();
            piece(MeshShape::Box, {0.12f, 0.36f, 0.12f}, {0, 0.2f, -0.27f}, hair);
            break;
        case HairStyle::cap:
            piece(MeshShape::Cylinder, {0.48f, 0.16f, 0.48f}, {0, 0.44f, 0}, look.accent);
            piece(MeshShape::Box, {0.36f, 0.04f, 0.2f}, {0, 0.38f, 0.26f}, look.accent);
            break;
        case HairStyle::beanie:
            piece(MeshShape::Cylinder, {0.48f, 0.24f, 0.48f}, {0, 0.42f, 0}, look.accent);
            piece(MeshShape::Sphere, glm::vec3(0.12f), {0, 0.57f, 0}, look.accent);
            break;
        case HairStyle::spiky:
            for (int i = 0; i < 3; ++i) {
                const float x = 0.13f * static_cast<float>(i - 1);
                // The three tufts stand at x -0.13, 0 and 0.13; the outer ones drop by 0.03 * 0.13
                // * 8 = 0.031 to follow the curve of the head.
                piece(MeshShape::Box, {0.12f, 0.2f, 0.36f}, {x, 0.46f - 0.03f * std::abs(x) * 8, 0},
                      hair);
            }
            break;
        case HairStyle::none:
            break;
    }
}

void AddHead(Builder& b, const FigureLook& look) {
    engine::GameObject& head = b.Part(b.root, engine::figure::kHead, {0, kNeck, 0});
    b.Shape(head, MeshShape::Sphere, glm::vec3(kHeadSize), {0, kHeadSize / 2 + 0.02f, 0}, kSkin);
    for (const float side : {-1.0f, 1.0f}) {
        // The skull's surface here is at about z 0.203 and the eye's front at 0.21, so the eyes
        // barely stand out; a larger head needs them moved forward.
        b.Shape(head, MeshShape::Box, {0.06f, 0.08f, 0.04f}, {0.08f * side, 0.27f, 0.19f}, kEyes);
    }
    AddHair(b, head, look);
}

}  // namespace

// The parts become direct children of `object`, whose origin ends up between the feet. Arms come
// last only because their hand is the result.
engine::GameObject& AddFigure(engine::GameObject& object, const FigureLook& look, float scale) {
    Builder builder{object, scale};
    AddLegs(builder, look);
    AddBody(builder, look);
    AddHead(builder, look);
    return AddArms(builder, look);
}

}  // namespace shopfloor::shop
