#include "shop/feel/RisingText.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shop/looks/Shapes.h"

namespace shopfloor::shop {
namespace {
constexpr float kFontSize = 34;
// The text fades over the last part of its life.
constexpr float kFadeFrom = 0.6f;
}  // namespace

void RisingText::Show(engine::Transform& layer, glm::vec3 from, const std::string& words,
                      engine::Color color) {
    engine::GameObject& object = Child(layer.gameObject(), "RisingText", {0, -1000, 0});
    auto& rising = object.AddComponent<RisingText>();
    rising.text = AddLabel(object, words, kFontSize, color);
    rising.from = from;
    rising.LateUpdate();
}

void RisingText::LateUpdate() {
    age_ += scene().time.deltaTime;
    const float life = std::clamp(age_ / std::max(lifetime, 1e-3f), 0.0f, 1.0f);
    if (const engine::Camera* camera = scene().mainCamera()) {
        transform().SetPosition(camera->WorldToScreenPoint(from + glm::vec3(0, rise * life, 0)) *
                                glm::vec3(1, 1, 0));
    }
    if (text)
        text->color.a = 1 - glm::smoothstep(kFadeFrom, 1.0f, life);
    if (age_ >= lifetime)
        scene().Destroy(gameObject());
}

}  // namespace shopfloor::shop
