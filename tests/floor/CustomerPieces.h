#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ManagerFixture.h"
#include "ShopPieces.h"
#include "WalkableFloor.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "floor/CashRegister.h"
#include "floor/CustomerManager.h"
#include "floor/CustumerAI.h"
#include "floor/NavAgent.h"
#include "floor/Waiting.h"
#include "nav/AvoidanceAgent.h"
#include "nav/NavMeshSystem.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/Rigidbody.h"

namespace testing_support {

/// A shop floor for customers: the manager object, a walkable 40 by 40 floor
/// with a solid top at height 0, the spawner with its pool, an exit point, an
/// interface parent for the rings, and the templates a customer loads.
class CustomerFixture : public ManagerFixture {
protected:
    static constexpr glm::vec3 kPool{0, 0, -8};
    static constexpr glm::vec3 kExit{0, 0, -14};

    /// Builds everything; `sameLook` is the manager's 顾客相同样貌.
    void CreateShop(bool sameLook = false) {
        CreateManager();
        gameManager->顾客相同样貌 = sameLook;
        scene.Build([&] {
            MakeWalkableFloor(scene, 40);
            infoParent = &scene.CreateObject("InfoParent").transform();
            exitPoint = &scene.CreateObject("Exit").transform();
            exitPoint->SetPosition(kExit);
            engine::GameObject& spawnerObject = scene.CreateObject("CustomerManager");
            spawner = &spawnerObject.AddComponent<shopfloor::CustomerManager>();
            pool = &scene.CreateObject("Pool").transform();
            pool->SetPosition(kPool);
            spawner->curtomerPool = pool;
        });
        gameManager->infoParent = infoParent;
        gameManager->leavepos = exitPoint;
        gameManager->customerManager = spawner;
        for (int n = 1; n <= 8; ++n) {
            scene.resources.Register("Customers/顾客_prefab " + std::to_string(n),
                                     CustomerTemplate(n));
        }
        scene.resources.Register("waiting", engine::Prefab("waiting", [](engine::GameObject& r) {
                                     auto& image = r.AddComponent<engine::Image>();
                                     image.sprite = "ring";
                                     r.AddComponent<shopfloor::Waiting>().fillImg = image;
                                 }));
        scene.resources.Register("handbag", engine::Prefab("handbag", [](engine::GameObject&) {}));
    }

    /// A customer as the shop's templates make them; `looks` records `n`.
    engine::Prefab CustomerTemplate(int n) {
        return engine::Prefab("Customer", [this, n](engine::GameObject& root) {
            looks.push_back(n);
            root.tag = "Customer";
            root.AddComponent<physics::CapsuleCollider>(
                physics::CapsuleColliderSettings{{0, 0.9f, 0}, 0.4f, 1.8f, true});
            root.AddComponent<physics::Rigidbody>(physics::RigidbodySettings{true, false});
            root.AddComponent<engine::Animator>();
            root.AddComponent<nav::AvoidanceAgent>();
            root.AddComponent<shopfloor::NavAgent>();
            auto& ai = root.AddComponent<shopfloor::CustumerAI>();
            ai.handpos = scene.CreateObject("handpos", &root.transform()).transform();
        });
    }

    /// A customer standing at `at`, initialised by the spawner unless `init` is false.
    shopfloor::CustumerAI& NewCustomer(const glm::vec3& at, bool init = true) {
        engine::GameObject* object = scene.Instantiate(CustomerTemplate(1));
        object->transform().SetPosition(at);
        auto& ai = *object->GetComponent<shopfloor::CustumerAI>();
        if (init)
            ai.Init(*spawner, at);
        return ai;
    }

    /// A register at `at` with a switched-off trigger volume of `volumeSize`
    /// around it and `places` places 1 apart along +z, facing -z.
    shopfloor::CashRegister& NewRegister(const glm::vec3& at, int places,
                                         const glm::vec3& volumeSize = {3, 2, 3}) {
        shopfloor::CashRegister* cashRegister = nullptr;
        scene.Build([&] {
            engine::GameObject& root = scene.CreateObject("Register");
            root.transform().SetPosition(at);
            auto& volume = root.AddComponent<physics::BoxCollider>(
                physics::BoxColliderSettings{{0, 1, 0}, volumeSize, true});
            volume.SetEnabled(false);
            cashRegister = &root.AddComponent<shopfloor::CashRegister>();
            cashRegister->coll = volume;
            for (int i = 0; i < places; ++i) {
                engine::GameObject& place = scene.CreateObject("linepos", &root.transform());
                place.transform().SetLocalPosition({0, 0, static_cast<float>(i)});
                place.transform().SetLocalEulerAngles({0, 180, 0});
                cashRegister->linepos.emplace_back(place.transform());
            }
        });
        return *cashRegister;
    }

    static shopfloor::NavAgent& AgentOf(const shopfloor::CustumerAI& ai) {
        return *ai.GetComponent<shopfloor::NavAgent>();
    }
    static engine::Collider& ColliderOf(const shopfloor::CustumerAI& ai) {
        return *ai.GetComponent<engine::Collider>();
    }

    /// Steps frames until `done` holds or `seconds` of game time pass; true when it held.
    template <class Done>
    bool StepUntil(Done done, float seconds) {
        const double end = scene.time.timeExact + seconds;
        while (!done()) {
            if (scene.time.timeExact >= end)
                return false;
            StepFrames(1);
        }
        return true;
    }

    shopfloor::CustomerManager* spawner = nullptr;
    engine::Transform* pool = nullptr;
    engine::Transform* infoParent = nullptr;
    engine::Transform* exitPoint = nullptr;
    /// The template number of every customer built so far, in order.
    std::vector<int> looks;
};

}  // namespace testing_support
