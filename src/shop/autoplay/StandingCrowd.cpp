/*
 * Fills the floor with animated customers that are placed once and then left standing, in rows of
 * 40.
 */
#include "shop/autoplay/StandingCrowd.h"

#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace shopfloor::shop {
namespace {

constexpr int kLooks = 8;

}  // namespace

void AddStandingCrowd(engine::Scene& scene, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string look = "Customers/顾客_prefab " + std::to_string(i % kLooks + 1);
        engine::GameObject* customer = scene.Instantiate(scene.resources.Load(look));
        // Customer 45 is column 5 of row 1: x = -13 + 3.25 = -9.75, z = -18 + 0.7 = -17.3.
        customer->transform().SetPosition(
            {-13 + static_cast<float>(i % 40) * 0.65f, 0, -18 + static_cast<float>(i / 40) * 0.7f});
        // Steps of 37 degrees vary the facing.
        customer->transform().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        customer->GetComponent<engine::Animator>()->SetBool("Walk", i % 2 == 0);
    }
}

}  // namespace shopfloor::shop
