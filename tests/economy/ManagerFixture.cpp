/*
 * Builds the camera, money pile, staff spawn point, wallet text and manager object in one scene
 * build, and keeps pointers to them for the tests.
 */
#include "ManagerFixture.h"

namespace testing_support {

void ManagerFixture::CreateManager() {
    // The references are set inside the build, so the first saved bundle, already there when
    // CreateManager returns, finds its template and pool. A second call points the members at the
    // new objects.
    scene.Build([&] {
        engine::GameObject& camera = scene.CreateObject("Camera");
        camera.AddComponent<engine::Camera>();
        cameraOffset = &camera.AddComponent<engine::CameraOffset>();
        cameraOffset->m_Offset = {1, 2, -14};
        pilePoint = &scene.CreateObject("MoneyPile").transform();
        pilePoint->SetPosition({4, 0, -3});
        cashPool = &scene.CreateObject("CashPool").transform();
        staffSpawn = &scene.CreateObject("StaffSpawn").transform();
        staffSpawn->SetPosition({-6, 0, 2});
        moneyText = &scene.CreateObject("MoneyText").AddComponent<engine::Text>();

        manager = &scene.CreateObject("GameManager");
        gameManager = &manager->AddComponent<shopfloor::GameManager>();
        gameManager->mopos = pilePoint;
        gameManager->cashPool = cashPool;
        gameManager->moneyTemplate = engine::Prefab("Money", [](engine::GameObject&) {});
        wallet = &manager->AddComponent<shopfloor::SaveManager>();
        wallet->moneyText = moneyText;
        wallet->offsets = cameraOffset;
        wallet->heplerSpawn = staffSpawn;
        // Records each member built; the list is not cleared between calls.
        wallet->helper = engine::Prefab(
            "Helper", [this](engine::GameObject& member) { staff.emplace_back(member); });
    });
}

}  // namespace testing_support
