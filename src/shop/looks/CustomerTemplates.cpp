#include "shop/looks/CustomerTemplates.h"

#include <algorithm>
#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "floor/CustumerAI.h"
#include "floor/NavAgent.h"
#include "floor/Waiting.h"
#include "nav/AvoidanceAgent.h"
#include "nav/NavObstacle.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "shop/feel/CustomerBubble.h"
#include "shop/looks/Palette.h"
#include "shop/looks/Shapes.h"
#include "shop/looks/ShopTemplates.h"
#include "shop/rules/CashRegisterPoint.h"
#include "shop/scene/ShopLayout.h"

namespace shopfloor::shop {
namespace {

// The counter stands 1.5 behind the register's origin; the first place is in
// front of it and the others follow 0.9 apart, a short step for the next
// customer to move up. Customers walk to the register point beside the
// queue's middle, so they join it from the back, and those a full queue
// turns away wait there clear of the first places and of those leaving
// round the counter. The volume reaches at least 1.5 past the point on every
// side a customer comes from, so the point is never reached before the
// volume takes the customer.
constexpr glm::vec3 kCounterCenter{0, 0, -1.5f};
constexpr glm::vec3 kCounterSize{2.6f, 1.0f, 0.8f};
constexpr float kFirstPlaceZ = -0.6f;
constexpr float kPlaceSpacing = 0.9f;
constexpr glm::vec3 kRegisterPoint{-1.8f, 0, 3.0f};
constexpr glm::vec3 kVolumeCenter{-0.9f, 1, 1.75f};
constexpr glm::vec3 kVolumeSize{5.4f, 2, 6.5f};
// Customers start, stop and move up briskly: the next one in the queue
// reaches the first place in about half a second, so a register serves about
// one customer every 1.6 s (one of them paying).
constexpr float kCustomerAccelerationUnitsPerSecond2 = 20;
constexpr float kCustomerSlowdownUnits = 0.5f;

// A wooden counter with a light top, a cash till with its drawer and a
// screen turned to the cashier, and a card reader on the customers' side.
void AddCounterLook(engine::GameObject& counter) {
    AddShape(counter, engine::MeshShape::Box, kCounterSize - glm::vec3(0.1f, 0.08f, 0.1f),
             {0, (kCounterSize.y - 0.08f) / 2, 0}, kCounter);
    AddShape(Child(counter, "CounterTop", {0, kCounterSize.y - 0.04f, 0}), engine::MeshShape::Box,
             {kCounterSize.x + 0.1f, 0.08f, kCounterSize.z + 0.1f}, {0, 0, 0}, kCounterTop);
    AddShape(Child(counter, "Stripe", {0, 0.5f, -kCounterSize.z / 2}), engine::MeshShape::Box,
             {kCounterSize.x - 0.2f, 0.12f, 0.04f}, {0, 0, 0}, kTillRed);
    engine::GameObject& till = Child(counter, "Till", {-0.55f, kCounterSize.y, -0.05f});
    AddShape(till, engine::MeshShape::Box, {0.7f, 0.22f, 0.5f}, {0, 0.11f, 0}, kTillBody);
    AddShape(Child(till, "Drawer", {0, 0.07f, -0.255f}), engine::MeshShape::Box,
             {0.56f, 0.1f, 0.02f}, {0, 0, 0}, kTillRed);
    AddShape(Child(till, "Keys", {0, 0.225f, -0.08f}), engine::MeshShape::Box, {0.4f, 0.02f, 0.22f},
             {0, 0, 0}, kTillKeys);
    AddShape(Child(till, "ScreenPost", {0, 0.22f, 0.12f}), engine::MeshShape::Box,
             {0.06f, 0.3f, 0.06f}, {0, 0.15f, 0}, kTillBody);
    engine::GameObject& screen = Child(till, "Screen", {0, 0.55f, 0.1f});
    screen.transform().SetLocalEulerAngles({-18, 0, 0});
    AddShape(screen, engine::MeshShape::Box, {0.5f, 0.34f, 0.05f}, {0, 0, 0}, kTillBody);
    AddShape(Child(screen, "Display", {0, 0, -0.03f}), engine::MeshShape::Box,
             {0.42f, 0.26f, 0.02f}, {0, 0, 0}, kTillDisplay);
    engine::GameObject& reader = Child(counter, "CardReader", {0.6f, kCounterSize.y, 0.2f});
    reader.transform().SetLocalEulerAngles({20, 0, 0});
    AddShape(reader, engine::MeshShape::Box, {0.18f, 0.06f, 0.28f}, {0, 0.03f, 0}, kTillBody);
}

// A white speech bubble over the head, with one device per kind and a tick
// inside, for `CustomerBubble` to choose from.
void AddBubble(engine::GameObject& root, CustumerAI& behaviour) {
    engine::GameObject& bubble = Child(root, "Bubble", {0, 2.3f, 0});
    AddShape(bubble, engine::MeshShape::Box, {0.9f, 0.7f, 0.1f}, {0, 0, 0}, kBubbleFace);
    engine::GameObject& tail = Child(bubble, "Tail", {0, -0.37f, 0});
    tail.transform().SetLocalEulerAngles({0, 0, 45});
    AddShape(tail, engine::MeshShape::Box, {0.16f, 0.16f, 0.08f}, {0, 0, 0}, kBubbleFace);
    auto& show = root.AddComponent<CustomerBubble>();
    show.customer = behaviour;
    show.bubble = bubble;
    for (const DeviceKindRow& row : kDeviceKinds) {
        engine::GameObject& want = Child(bubble, "Want", {0, 0, 0});
        AddDeviceIcon(want, row.kind, {0, 0.01f, -0.05f}, 0.52f, KindColor(row.kind));
        want.SetActive(false);
        show.wants[static_cast<std::size_t>(row.kind)] = want;
    }
    engine::GameObject& paid = Child(bubble, "Paid", {0, 0, 0});
    AddTick(paid, {0, 0.02f, -0.06f}, 0.55f, kPaidGreen);
    paid.SetActive(false);
    show.paid = paid;
    bubble.SetActive(false);
}

engine::Prefab Customer(const FigureLook& look) {
    return engine::Prefab("Customer", [look](engine::GameObject& root) {
        root.tag = "Customer";
        root.layer = layout::kCustomerLayer;
        engine::GameObject& hand = AddFigure(root, look);
        // A trigger on a kinematic body: the register volumes see the
        // customer, and nothing is pushed or blocked by it.
        root.AddComponent<physics::CapsuleCollider>(
            physics::CapsuleColliderSettings{{0, 0.9f, 0}, 0.4f, 1.8f, true});
        root.AddComponent<physics::Rigidbody>(physics::RigidbodySettings{true, false});
        root.AddComponent<engine::Animator>();
        auto& avoidance = root.AddComponent<nav::AvoidanceAgent>();
        avoidance.radius = 0.4f;
        avoidance.maxAcceleration = kCustomerAccelerationUnitsPerSecond2;
        auto& legs = root.AddComponent<NavAgent>();
        legs.groundMask = physics::LayerBit(layout::kFloorLayer);
        legs.slowdownDistance = kCustomerSlowdownUnits;
        auto& behaviour = root.AddComponent<CustumerAI>();
        AddBubble(root, behaviour);
        // The bag hangs from the right hand and swings with the arm.
        behaviour.handpos = Child(hand, "handpos", {0, -0.05f, 0}).transform();
    });
}

engine::Prefab Ring() {
    return engine::Prefab("waiting", [](engine::GameObject& root) {
        auto& image = root.AddComponent<engine::Image>();
        image.sprite = "ring";
        image.color = kWaitingRing;
        image.size = {56, 56};
        image.fillAmount = 0;
        root.AddComponent<Waiting>().fillImg = image;
    });
}

engine::Prefab Handbag() {
    return engine::Prefab("handbag", [](engine::GameObject& root) {
        AddShape(root, engine::MeshShape::Box, {0.3f, 0.28f, 0.14f}, {0, -0.14f, 0}, kHandbag);
    });
}

}  // namespace

void RegisterCustomerTemplates(engine::Resources& resources) {
    for (int i = 0; i < 8; ++i) {
        resources.Register("Customers/顾客_prefab " + std::to_string(i + 1),
                           Customer(kCustomerLooks[i]));
    }
    resources.Register("waiting", Ring());
    resources.Register("handbag", Handbag());
}

engine::Prefab CashRegisterTemplate(int places) {
    return engine::Prefab("CashRegister", [places](engine::GameObject& root) {
        root.layer = layout::kRegisterVolumeLayer;
        // Only the volume sits on the register's own object: the counter's
        // solid collider is a child, so touching it is no entry.
        auto& volume = root.AddComponent<physics::BoxCollider>(
            physics::BoxColliderSettings{kVolumeCenter, kVolumeSize, true});
        volume.SetEnabled(false);
        auto& cashRegister = root.AddComponent<CashRegister>();
        cashRegister.coll = volume;
        Child(root, "RegisterPoint", kRegisterPoint).AddComponent<CashRegisterPoint>();

        engine::GameObject& counter = Child(root, "Counter", kCounterCenter);
        AddCounterLook(counter);
        counter.AddComponent<physics::BoxCollider>(
            physics::BoxColliderSettings{{0, kCounterSize.y / 2, 0}, kCounterSize, false});
        auto& obstacle = counter.AddComponent<nav::NavObstacle>();
        obstacle.size = kCounterSize;
        obstacle.center = {0, kCounterSize.y / 2, 0};

        for (int i = 0; i < std::max(places, 0); ++i) {
            engine::GameObject& place = Child(
                root, "linepos", {0, 0, kFirstPlaceZ + kPlaceSpacing * static_cast<float>(i)});
            // Facing the counter.
            place.transform().SetLocalEulerAngles({0, 180, 0});
            cashRegister.linepos.emplace_back(place.transform());
        }
    });
}

CashRegister& BuildCashRegister(engine::Scene& scene, glm::vec3 position, int places) {
    engine::GameObject* root = scene.Instantiate(CashRegisterTemplate(places));
    root->transform().SetPosition(position);
    return *root->GetComponent<CashRegister>();
}

engine::Transform& RegisterPoint(CashRegister& cashRegister) {
    engine::Transform& root = cashRegister.transform();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        if (root.GetChild(i)->gameObject().name == "RegisterPoint")
            return *root.GetChild(i);
    }
    return root;
}

}  // namespace shopfloor::shop
