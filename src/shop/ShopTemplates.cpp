#include "shop/ShopTemplates.h"

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"

namespace shopfloor::shop {
namespace {

constexpr engine::Color kBanknoteGreen{0.35f, 0.78f, 0.36f, 1};
constexpr engine::Color kBandYellow{0.98f, 0.86f, 0.3f, 1};
constexpr engine::Color kStaffShirt{0.25f, 0.55f, 0.95f, 1};
constexpr engine::Color kSkin{0.98f, 0.8f, 0.65f, 1};

void AddShape(engine::GameObject& object, engine::MeshShape shape, glm::vec3 size, glm::vec3 center,
              engine::Color color) {
    auto& mesh = object.AddComponent<engine::MeshRenderer>();
    mesh.shape = shape;
    mesh.size = size;
    mesh.center = center;
    mesh.color = color;
}

}  // namespace

engine::Prefab MoneyBundle() {
    return engine::Prefab("Money", [](engine::GameObject& bundle) {
        AddShape(bundle, engine::MeshShape::Box, {0.5f, 0.12f, 0.26f}, {0, 0, 0}, kBanknoteGreen);
        engine::GameObject& band = bundle.scene().CreateObject("Band", &bundle.transform());
        AddShape(band, engine::MeshShape::Box, {0.12f, 0.13f, 0.27f}, {0, 0, 0}, kBandYellow);
    });
}

engine::Prefab StaffMember() {
    return engine::Prefab("Helper", [](engine::GameObject& member) {
        AddShape(member, engine::MeshShape::Capsule, {0.7f, 1.4f, 0.7f}, {0, 0.7f, 0}, kStaffShirt);
        engine::GameObject& head = member.scene().CreateObject("Head", &member.transform());
        AddShape(head, engine::MeshShape::Sphere, {0.5f, 0.5f, 0.5f}, {0, 1.65f, 0}, kSkin);
    });
}

}  // namespace shopfloor::shop
