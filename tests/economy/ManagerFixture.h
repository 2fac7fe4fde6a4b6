#pragma once
#include "SceneFixture.h"
#include "economy/GameManager.h"
#include "economy/SaveManager.h"
#include "engine/Text.h"

namespace testing_support {

/// The shop's manager object (game manager and wallet) with the references
/// a shop gives it: a money pile point, a bundle template and a wallet text.
class ManagerFixture : public SceneFixture {
protected:
    /// Builds the manager object, as the scene does at start.
    void CreateManager();

    engine::GameObject* manager = nullptr;
    shopfloor::GameManager* gameManager = nullptr;
    shopfloor::SaveManager* wallet = nullptr;
    engine::Text* moneyText = nullptr;
    engine::CameraOffset* cameraOffset = nullptr;
    engine::Transform* pilePoint = nullptr;
    engine::Transform* cashPool = nullptr;
    engine::Transform* staffSpawn = nullptr;
    /// Everything built from the staff template so far.
    std::vector<engine::Ref<engine::GameObject>> staff;
};

}  // namespace testing_support
