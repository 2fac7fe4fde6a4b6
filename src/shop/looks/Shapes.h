#pragma once
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Text.h"
#include "floor/Device.h"

namespace shopfloor::shop {

/// Gives `object` a low-poly shape of `size` around `center`, in `color`.
engine::MeshRenderer& AddShape(engine::GameObject& object, engine::MeshShape shape, glm::vec3 size,
                               glm::vec3 center, engine::Color color);

/// A new object under `parent` at `localPosition`.
engine::GameObject& Child(engine::GameObject& parent, const char* name, glm::vec3 localPosition);

/// Gives an interface object an image of `sprite` in `color`, `size` pixels.
engine::Image& AddImage(engine::GameObject& object, const char* sprite, engine::Color color,
                        glm::vec2 size);

/// Gives an interface object a text. A light text gets a dark outline with
/// a drop copy, so it reads on the bright floor; a dark one stays plain, as
/// a dark rim would only smear it.
engine::Text& AddLabel(engine::GameObject& object, std::string text, float fontSize,
                       engine::Color color);

/// A flat "$" lying on the plane at height 0 of `object`, `height` long along z, centred on `at`.
void AddDollarSign(engine::GameObject& object, glm::vec3 at, float height, engine::Color color);

/// A flat tick on the plane facing -z of `object`, `size` across, centred on `at`.
void AddTick(engine::GameObject& object, glm::vec3 at, float size, engine::Color color);

/// The outline of a device of `kind` (phone, tablet or laptop) on the plane
/// facing -z of `object`, `size` tall, centred on `at`, with a dark screen.
void AddDeviceIcon(engine::GameObject& object, DeviceKind kind, glm::vec3 at, float size,
                   engine::Color color);

enum class HairStyle { none, crop, long_, bun, ponytail, cap, beanie, spiky };
enum class Outfit { plain, dress, suit, backpack, apron, hoodie };

/// How a person looks: what they wear and how their hair is done.
struct FigureLook {
    engine::Color shirt;
    engine::Color trousers;
    engine::Color hair;
    HairStyle hairStyle = HairStyle::crop;
    Outfit outfit = Outfit::plain;
    /// A tie, a cap, a backpack or an apron.
    engine::Color accent{1, 1, 1, 1};
};

/// Gives `object` a low-poly person in `look`: legs with shoes, a body, arms
/// with hands, a head with eyes and hair, all `scale` times the player's
/// size, named as the renderer's poses expect. Returns the right hand, that
/// things held hang from.
engine::GameObject& AddFigure(engine::GameObject& object, const FigureLook& look, float scale = 1);

}  // namespace shopfloor::shop
