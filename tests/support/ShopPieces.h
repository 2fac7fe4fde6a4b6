#pragma once
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Scene.h"
#include "floor/Desk.h"
#include "floor/Device.h"
#include "floor/Putter.h"
#include "player/WareHouse.h"

namespace testing_support {

/// Each axis of `actual` within 1e-4 of `expected`.
inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected,
                       const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

/// A boxed device as stock piles make them: a named object with a `Device`.
inline engine::Prefab BoxTemplate(std::string name = "Box") {
    return engine::Prefab(std::move(name),
                          [](engine::GameObject& root) { root.AddComponent<shopfloor::Device>(); });
}

/// A display desk as an unlock zone builds one: a "Desk"-tagged trigger on the
/// desk's own object, a flight parent, and `slots` slots one unit apart along
/// x at height 1, each with a stand point 1.5 in front of it.
inline shopfloor::Desk& MakeDesk(engine::Scene& scene, shopfloor::DeviceKind kind, int slots,
                                 engine::Prefab model, const glm::vec3& at = glm::vec3(0)) {
    shopfloor::Desk* desk = nullptr;
    scene.Build([&] {
        engine::GameObject& object = scene.CreateObject(shopfloor::KindName(kind) + "Desk");
        object.tag = "Desk";
        object.transform().SetPosition(at);
        object.AddComponent<engine::Collider>().isTrigger = true;
        desk = &object.AddComponent<shopfloor::Desk>();
        desk->type = kind;
        desk->realDeviceTemplate = std::move(model);
        desk->realpos = scene.CreateObject("Flights", &object.transform()).transform();
        for (int i = 0; i < slots; ++i) {
            engine::GameObject& slotObject = scene.CreateObject("Slot", &object.transform());
            slotObject.transform().SetLocalPosition({static_cast<float>(i), 1, 0});
            auto& slot = slotObject.AddComponent<shopfloor::Putter>();
            slot.desk = *desk;
            slot.index = i;
            desk->putters.emplace_back(slot);
            engine::GameObject& stand = scene.CreateObject("Stand", &object.transform());
            stand.transform().SetLocalPosition({static_cast<float>(i), 0, -1.5f});
            desk->targetpos.emplace_back(stand.transform());
        }
    });
    return *desk;
}

/// A stock pile: a "WareHouse"-tagged trigger on the pile's object, and its
/// origin `putpos` as a child. Capacity 0 until a test sets `maxItemCarry`.
inline shopfloor::WareHouse& MakePile(engine::Scene& scene, shopfloor::DeviceKind kind,
                                      engine::Prefab box, const glm::vec3& at = glm::vec3(0)) {
    shopfloor::WareHouse* pile = nullptr;
    scene.Build([&] {
        engine::GameObject& object = scene.CreateObject(shopfloor::KindName(kind) + "Pile");
        object.tag = "WareHouse";
        object.transform().SetPosition(at);
        object.AddComponent<engine::Collider>().isTrigger = true;
        pile = &object.AddComponent<shopfloor::WareHouse>();
        pile->type = kind;
        pile->foodTemplate = std::move(box);
        pile->putpos = scene.CreateObject("Origin", &object.transform()).transform();
    });
    return *pile;
}

/// A trigger volume with `tag`, optionally under `parent`.
inline engine::Collider& MakeVolume(engine::Scene& scene, std::string_view tag,
                                    engine::Transform* parent = nullptr) {
    engine::GameObject& object = scene.CreateObject(std::string(tag) + "Volume", parent);
    object.tag = tag;
    auto& volume = object.AddComponent<engine::Collider>();
    volume.isTrigger = true;
    return volume;
}

/// Live objects named `name`.
inline int CountNamed(const engine::Scene& scene, std::string_view name) {
    int count = 0;
    scene.ForEachObject([&](const engine::GameObject& object) {
        if (object.name == name)
            ++count;
    });
    return count;
}

}  // namespace testing_support
