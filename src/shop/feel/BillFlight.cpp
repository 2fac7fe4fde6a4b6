/*
 * Draws a bill's lift, arc and shrinking on the child `path`, reading how far the object itself
 * has come between two points fixed in Start. What moves the object sets the pace; only the lift
 * runs on time.
 */
#include "shop/feel/BillFlight.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "economy/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace shopfloor::shop {

void BillFlight::Start() {
    from_ = glm::vec2(transform().position());
    to_ = from_;
    if (GameManager::instance && GameManager::instance->endtarhet)
        to_ = glm::vec2(GameManager::instance->endtarhet->position());
}

float BillFlight::Progress() const {
    const float length = glm::distance(from_, to_);
    // With no wallet to fly to, both ends are the same and progress is 1: no lift, no arc, and the
    // bill at its smallest.
    if (length < 1e-3f)
        return 1;
    const float left = glm::distance(glm::vec2(transform().position()), to_);
    return std::clamp(1 - left / length, 0.0f, 1.0f);
}

void BillFlight::LateUpdate() {
    if (!path)
        return;
    age_ += scene().time.deltaTime;
    const float p = Progress();
    const glm::vec2 way = to_ - from_;
    const float length = glm::length(way);
    // The arc bows to the side of the way that is up on screen.
    glm::vec2 side = length > 1e-3f ? glm::vec2(-way.y, way.x) / length : glm::vec2(0, 1);
    if (side.y < 0)
        side = -side;
    const float scale = std::abs(transform().lossyScale().y);
    const float floating = hover * std::min(age_ / rise, 1.0f) * (1 - p);
    // 4p(1-p) peaks at 1 halfway, so a way of 400 bows out 120 there. The arc is measured in the
    // way's units, so the scale is divided out for a local position.
    const glm::vec2 arc = side * (bow * length * 4 * p * (1 - p)) / (scale > 0 ? scale : 1.0f);
    path->SetLocalPosition({arc.x, arc.y + floating, 0});
    path->SetLocalScale(glm::vec3(1 - shrink * p));
}

}  // namespace shopfloor::shop
