/*
 * Assembles the fixed part of the shop: the room, the camera, the interface root with the wallet
 * display, and the managers that handle the money. Everything is created inside one scene.Build,
 * and the managers come last because they are given the camera offset, the money text and the
 * places made before them. The room is laid out in world units, the wallet display in screen
 * units.
 */
#include "shop/ShopScene.h"

#include "economy/GameManager.h"
#include "economy/SaveManager.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Text.h"
#include "shop/ShopTemplates.h"

namespace shopfloor::shop {
namespace {

constexpr engine::Color kFloor{0.93f, 0.9f, 0.84f, 1};
constexpr engine::Color kWall{0.62f, 0.82f, 0.96f, 1};

// The shop floor: 30 by 40 units with the entrance at the front (-z).
constexpr glm::vec3 kFloorSize{30, 0.2f, 40};

engine::GameObject& AddBox(engine::Scene& scene, const char* name, glm::vec3 position,
                           glm::vec3 size, engine::Color color) {
    engine::GameObject& object = scene.CreateObject(name);
    object.transform().SetPosition(position);
    auto& mesh = object.AddComponent<engine::MeshRenderer>();
    mesh.size = size;
    mesh.color = color;
    return object;
}

void BuildRoom(engine::Scene& scene) {
    // The box is centred half its thickness below zero, so its upper face lies exactly at y 0.
    AddBox(scene, "Floor", {0, -kFloorSize.y / 2, 0}, kFloorSize, kFloor);
    // A centre at 1.5 makes the 3 high walls stand on the floor. They are centred on its edges, so
    // half their thickness reaches inwards and the back wall's inner face is at z 19.8. The
    // entrance side gets no wall.
    AddBox(scene, "BackWall", {0, 1.5f, kFloorSize.z / 2}, {kFloorSize.x, 3, 0.4f}, kWall);
    AddBox(scene, "LeftWall", {-kFloorSize.x / 2, 1.5f, 0}, {0.4f, 3, kFloorSize.z}, kWall);
    AddBox(scene, "RightWall", {kFloorSize.x / 2, 1.5f, 0}, {0.4f, 3, kFloorSize.z}, kWall);
}

engine::CameraOffset& BuildCamera(engine::Scene& scene) {
    engine::GameObject& camera = scene.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().SetPosition({0, 0, -6});
    camera.transform().SetEulerAngles({50, 0, 0});
    camera.AddComponent<engine::Camera>();
    auto& offset = camera.AddComponent<engine::CameraOffset>();
    // The viewing distance is held here, apart from the camera's own position, and the component
    // is returned so that the wallet can be given it.
    offset.m_Offset = {0, 0, -18};
    return offset;
}

engine::Text& BuildWalletDisplay(engine::Scene& scene, engine::Transform& canvas) {
    engine::GameObject& icon = scene.CreateObject("WalletIcon", &canvas);
    // Worked out once from the window's size at build time: at 1280 wide the icon is at x 560 and
    // the text at 650, both 50 below the top.
    icon.transform().SetPosition({scene.screenSize.x / 2 - 80, scene.screenSize.y - 50, 0});
    auto& image = icon.AddComponent<engine::Image>();
    image.sprite = "cash";
    image.color = {0.35f, 0.78f, 0.36f, 1};
    image.size = {48, 48};

    engine::GameObject& label = scene.CreateObject("MoneyText", &canvas);
    label.transform().SetPosition({scene.screenSize.x / 2 + 10, scene.screenSize.y - 50, 0});
    auto& text = label.AddComponent<engine::Text>();
    text.fontSize = 44;
    return text;
}

}  // namespace

void BuildShopScene(engine::Scene& scene) {
    scene.Build([&] {
        BuildRoom(scene);
        engine::CameraOffset& cameraOffset = BuildCamera(scene);

        engine::GameObject& canvas = scene.CreateObject("UIRoot");
        canvas.tag = "UIRoot";
        canvas.AddComponent<engine::Canvas>();
        engine::Text& moneyText = BuildWalletDisplay(scene, canvas.transform());

        engine::GameObject& moneyPile = scene.CreateObject("MoneyPile");
        moneyPile.transform().SetPosition({6, 0.1f, -10});
        // Like the money pile and the staff spawn, this object carries no component; only its
        // transform is handed to a manager below.
        engine::GameObject& cashPool = scene.CreateObject("CashPool");
        engine::GameObject& staffSpawn = scene.CreateObject("StaffSpawn");
        staffSpawn.transform().SetPosition({-10, 0, -12});

        engine::GameObject& manager = scene.CreateObject("GameManager");
        auto& gameManager = manager.AddComponent<GameManager>();
        gameManager.moneyTemplate = MoneyBundle();
        gameManager.mopos = moneyPile.transform();
        gameManager.cashPool = cashPool.transform();

        // Both managers share one object, and their fields are filled before the callback ends.
        auto& wallet = manager.AddComponent<SaveManager>();
        wallet.moneyText = moneyText;
        wallet.offsets = cameraOffset;
        wallet.helper = StaffMember();
        wallet.heplerSpawn = staffSpawn.transform();
    });
}

}  // namespace shopfloor::shop
