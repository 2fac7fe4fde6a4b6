#include "shop/scene/ShopScene.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analytics/PellStartup.h"
#include "economy/GameManager.h"
#include "economy/SaveManager.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/ScreenAnchor.h"
#include "engine/Text.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "nav/NavObstacle.h"
#include "nav/NavSurface.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "player/CameraFollow.h"
#include "player/CameraFraming.h"
#include "player/PickManager.h"
#include "player/PlayerController.h"
#include "player/WareHouse.h"
#include "presentation/EffectManagerFly.h"
#include "presentation/OptionManager.h"
#include "shop/feel/BackKey.h"
#include "shop/feel/CarrySounds.h"
#include "shop/feel/FloorRecolour.h"
#include "shop/feel/GoalEdgeMarker.h"
#include "shop/feel/GoalFraming.h"
#include "shop/feel/HandStackLook.h"
#include "shop/feel/WalletPop.h"
#include "shop/looks/CustomerTemplates.h"
#include "shop/looks/OptionsTemplates.h"
#include "shop/looks/Palette.h"
#include "shop/looks/Shapes.h"
#include "shop/looks/ShopTemplates.h"
#include "shop/looks/UnlockTemplates.h"
#include "shop/rules/TutorialProgress.h"
#include "shop/rules/ZoneOrder.h"
#include "shop/scene/ShopLayout.h"
#include "shop/scene/ShopSurroundings.h"

namespace shopfloor::shop {
namespace {

constexpr glm::vec2 kStaffPanelSize{640, 140};
constexpr glm::vec2 kStaffButton{196, 56};
constexpr float kStaffColumn = 208;

constexpr float kCameraPitchDegrees = 40;
// A phone held upright looks down more steeply, to show the shop's depth with its width.
constexpr float kTallCameraPitchDegrees = 58;
constexpr float kCameraFieldOfViewDegrees = 30;
constexpr float kCameraDistanceUnits = 40;
// A phone held upright still shows the floor's whole width, walls and all.
constexpr float kLeastSeenWidthUnits = 31;
// Every picture shows the shop's depth from the mats and registers at the
// front to the guide's arrow over a pile at the back.
constexpr float kLeastSeenDepthUnits = 38;
// The pavement in front of the shop that the camera may show: the street stays out.
constexpr float kPavementDepthUnits = 1;
// Behind the back wall, the wall's top and a strip beyond.
constexpr float kBeyondBackWallUnits = 1;
// The interface's bands (top, bottom) in its reference units: a wide
// picture keeps its interface in the corners beside the shop, a tall one
// above and below it.
constexpr glm::vec2 kWideInterfaceBands{0, 0};
constexpr glm::vec2 kTallInterfaceBands{100, 300};
constexpr float kFloorTile = 2;

constexpr glm::vec2 kTopCentre{0.5f, 1};
constexpr glm::vec2 kTopRight{1, 1};
constexpr glm::vec2 kBottomCentre{0.5f, 0};
// The wallet's icon from its corner, and its amount from the icon, in the interface's units.
constexpr glm::vec2 kWalletIcon{-215, -50};
constexpr glm::vec2 kWalletAmount{34, 0};

struct Interface {
    engine::Transform* root;
    engine::Text* moneyText;
    engine::Transform* walletIcon;
    engine::Image* walletRing;
};

engine::GameObject& Place(engine::Scene& scene, const char* name, glm::vec3 position,
                          engine::Transform* parent = nullptr) {
    engine::GameObject& object = scene.CreateObject(name, parent);
    object.transform().SetPosition(position);
    return object;
}

void AddTrigger(engine::GameObject& object, const char* tag, glm::vec3 size) {
    object.tag = tag;
    object.AddComponent<physics::BoxCollider>(
        physics::BoxColliderSettings{{0, size.y / 2, 0}, size, true});
}

void AddWall(engine::Scene& scene, const char* name, glm::vec3 center, glm::vec3 size) {
    engine::GameObject& wall = Place(scene, name, center);
    AddShape(wall, engine::MeshShape::Box, size, {0, 0, 0}, kWall);
    wall.AddComponent<physics::BoxCollider>(physics::BoxColliderSettings{{0, 0, 0}, size, false});
    wall.AddComponent<nav::NavObstacle>().size = size;
}

engine::MeshRenderer& BuildRoom(engine::Scene& scene, const ShopLayout& layout) {
    auto& physics = scene.System<physics::PhysicsWorld>();
    for (int layer = 0; layer < 32; ++layer) {
        if (layer != layout::kRegisterVolumeLayer)
            physics.IgnoreLayerContacts(layout::kCustomerLayer, layer);
    }
    const glm::vec3 size = layout.floorSize;
    engine::GameObject& floor = Place(scene, "Floor", {0, -size.y / 2, 0});
    floor.layer = layout::kFloorLayer;
    AddShape(floor, engine::MeshShape::Box, size, {0, 0, 0}, kFloor);
    floor.GetComponent<engine::MeshRenderer>()->tileSize = kFloorTile;
    floor.AddComponent<physics::BoxCollider>(physics::BoxColliderSettings{{0, 0, 0}, size, false});
    // Customers walk on the floor's top.
    Place(scene, "WalkableFloor", {0, 0, 0}).AddComponent<nav::NavSurface>().size = {size.x,
                                                                                     size.z};
    for (const WallPiece& wall : layout.walls)
        AddWall(scene, wall.name.c_str(), wall.center, wall.size);
    BuildSurroundings(scene, layout);
    return *floor.GetComponent<engine::MeshRenderer>();
}

engine::GameObject& BuildPlayer(engine::Scene& scene, const ShopLayout& layout,
                                engine::GameObject& staffPanel) {
    const glm::vec3 start = layout.playerStart;
    engine::GameObject& player = Place(scene, "Player", start);
    player.tag = "Player";
    AddFigure(player, kPlayerLook);
    player.AddComponent<physics::Rigidbody>();
    player.AddComponent<physics::CapsuleCollider>(
        physics::CapsuleColliderSettings{{0, 0.9f, 0}, 0.45f, 1.8f, false});
    player.AddComponent<engine::Animator>();

    auto& carrying = player.AddComponent<PickManager>();
    engine::GameObject& hands =
        Place(scene, "Hands", start + glm::vec3(0, 1.0f, 0.6f), &player.transform());
    carrying.handpos = hands.transform();
    hands.AddComponent<HandStackLook>().carrying = carrying;
    carrying.backpos =
        Place(scene, "Back", start + glm::vec3(0, 1.1f, -0.45f), &player.transform()).transform();
    carrying.hrPanel = staffPanel;
    carrying.moneyTemplate = MoneyBundle();
    carrying.gao = layout.gao;
    auto& controller = player.AddComponent<PlayerController>();
    controller.floorMin = {-layout.floorSize.x / 2, -layout.floorSize.z / 2};
    controller.floorMax = {layout.floorSize.x / 2, layout.floorSize.z / 2};
    player.AddComponent<CarrySounds>();
    return player;
}

CameraFraming& BuildCamera(engine::Scene& scene, const ShopLayout& layout,
                           engine::CameraOffset*& offset, engine::Transform& player) {
    engine::GameObject& focus = Place(scene, "CameraFraming", player.position());
    auto& framing = focus.AddComponent<CameraFraming>();
    framing.figure = player;
    // The view may show the floor, the walls' tops and a strip of pavement
    // in front (and the guide's arrow over its goal, which the guide's
    // framing hands on).
    const glm::vec3 floor = layout.floorSize;
    framing.boundsMin = {-floor.x / 2 - 1, -floor.z / 2 - kPavementDepthUnits};
    framing.boundsMax = {floor.x / 2 + 1, floor.z / 2 + kBeyondBackWallUnits};
    framing.minimumWidth = kLeastSeenWidthUnits;
    framing.minimumDepth = kLeastSeenDepthUnits;
    framing.widePitch = kCameraPitchDegrees;
    framing.tallPitch = kTallCameraPitchDegrees;
    framing.wideBands = kWideInterfaceBands;
    framing.tallBands = kTallInterfaceBands;
    // The rig trails the focus and keeps its rotation; the camera under it
    // stands where it looks, the offset lifting the view up and back along
    // its own axes. A moderate pitch and a narrow field keep figures upright
    // even in the picture's corners.
    engine::GameObject& rig = Place(scene, "CameraRig", player.position());
    rig.AddComponent<CameraFollow>().target = focus.transform();
    engine::GameObject& camera = Place(scene, "Main Camera", player.position(), &rig.transform());
    camera.tag = "MainCamera";
    camera.transform().SetLocalEulerAngles({kCameraPitchDegrees, 0, 0});
    auto& view = camera.AddComponent<engine::Camera>();
    view.fieldOfView = kCameraFieldOfViewDegrees;
    offset = &camera.AddComponent<engine::CameraOffset>();
    offset->m_Offset = {0, 0, -kCameraDistanceUnits};
    framing.view = view;
    framing.lens = camera.transform();
    return framing;
}

engine::Text& AddText(engine::Scene& scene, engine::Transform& parent, glm::vec3 position,
                      float fontSize, engine::Color color = engine::Color::White()) {
    return AddLabel(Place(scene, "Text", position, &parent), "", fontSize, color);
}

Interface BuildInterface(engine::Scene& scene) {
    engine::GameObject& root = Place(scene, "UIRoot", {0, 0, 0});
    root.tag = "UIRoot";
    root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::CanvasScaler>();
    const glm::vec2 screen = scene.screenSize;
    engine::GameObject& icon =
        Place(scene, "WalletIcon", {screen.x / 2 - 40, screen.y - 50, 0}, &root.transform());
    auto& image = icon.AddComponent<engine::Image>();
    image.sprite = "cash";
    image.color = kMoneyIconGreen;
    image.size = {48, 48};
    // The ring round the icon takes on the shop's colour as desks are built.
    auto& ring = Place(scene, "WalletRing", icon.transform().position(), &icon.transform())
                     .AddComponent<engine::Image>();
    ring.sprite = "ring";
    ring.color = kFloor;
    ring.size = {62, 62};
    // The amount starts beside the icon and grows away from it.
    engine::Text& money =
        AddText(scene, root.transform(), {screen.x / 2 - 6, screen.y - 50, 0}, 44);
    money.alignment = engine::TextAnchor::MiddleLeft;
    // The wallet stands in the top right corner, beside the shop's back wall,
    // in a wide window, and at the top centre, over the back wall, in a tall one.
    engine::ScreenAnchor::Keep(icon, kTopRight).offset = kWalletIcon;
    icon.GetComponent<engine::ScreenAnchor>()->InPortrait(kTopCentre, {-40, -50});
    engine::ScreenAnchor::Keep(money.gameObject(), kTopRight).offset = kWalletIcon + kWalletAmount;
    money.GetComponent<engine::ScreenAnchor>()->InPortrait(kTopCentre,
                                                           glm::vec2(-40, -50) + kWalletAmount);
    return {&root.transform(), &money, &icon.transform(), &ring};
}

/// The staff panel: a strip of three columns, each a title and a level over
/// a buy button showing the price. It opens while the figure stands on the
/// staff mat at the shop's front, so it keeps to the other side of the
/// picture: across the top of a wide window, between the options and the
/// wallet, and across the bottom of a tall one, under the shop.
engine::GameObject& BuildStaffPanel(engine::Scene& scene, const Interface& ui) {
    const glm::vec2 centre = scene.screenSize / 2.0f;
    engine::GameObject& panel = Place(scene, "StaffPanel", {centre, 0}, ui.root);
    auto& background = panel.AddComponent<engine::Image>();
    background.color = kPanelFace;
    background.size = kStaffPanelSize;
    panel.SetActive(false);
    return panel;
}

void WireStaffPanel(engine::Scene& scene, engine::GameObject& panel, SaveManager& wallet) {
    const glm::vec2 centre(panel.transform().position());
    struct Column {
        const char* title;
        engine::Ref<engine::Text>* level;
        engine::Ref<engine::Text>* price;
        void (SaveManager::*buy)();
    };
    const Column columns[] = {
        {"Hire", &wallet.helperNumText, &wallet.helperNumUpText, &SaveManager::HR_点击雇佣},
        {"Speed", &wallet.helperSpeedText, &wallet.helperSpeedUpText,
         &SaveManager::HR_点击升级速度},
        {"Carry", &wallet.helperCarryText, &wallet.helperCarryUpText,
         &SaveManager::HR_点击升级搬运},
    };
    engine::Ref<SaveManager> owner(wallet);
    engine::Transform& parent = panel.transform();
    for (int i = 0; i < 3; ++i) {
        const float x = centre.x + kStaffColumn * static_cast<float>(i - 1);
        const float top = centre.y + 36;
        engine::Text& title =
            AddText(scene, parent, {x - kStaffButton.x / 2, top, 0}, 28, engine::Color::Black());
        title.text = columns[i].title;
        title.alignment = engine::TextAnchor::MiddleLeft;
        engine::Text& level =
            AddText(scene, parent, {x + kStaffButton.x / 2, top, 0}, 28, engine::Color::Black());
        level.alignment = engine::TextAnchor::MiddleRight;
        *columns[i].level = level;
        engine::GameObject& button = Place(scene, "BuyButton", {x, centre.y - 20, 0}, &parent);
        auto& face = button.AddComponent<engine::Image>();
        face.color = kButtonFace;
        face.size = kStaffButton;
        auto& click = button.AddComponent<engine::Button>();
        click.size = face.size;
        click.onClick = [owner, buy = columns[i].buy] {
            if (owner)
                (owner.get()->*buy)();
            if (OptionManager* options = OptionManager::instance.get())
                options->OnClick();
        };
        *columns[i].price = AddText(scene, button.transform(), {x, centre.y - 20, 0}, 28);
    }
    const float fromEdge = 20 + kStaffPanelSize.y / 2;
    engine::ScreenAnchor& place = engine::ScreenAnchor::Keep(panel, kTopCentre);
    place.offset = {0, -fromEdge};
    place.InPortrait(kBottomCentre, {0, fromEdge});
}

/// The badge that points the way to the guide's arrow when it is out of the
/// picture, kept out of the interface's places: the options and its panel
/// in the top left corner; in a wide picture the wallet and the tips in the
/// top right one; in a tall one the wallet at the top's middle and the tips
/// and the staff panel across the bottom.
void BuildGoalEdgeMarker(engine::Scene& scene, const Interface& ui, LearnManager& guide,
                         TutorialProgress& progress, engine::Camera& view) {
    auto& marker =
        Place(scene, "GoalEdgeMarker", {0, 0, 0}, ui.root).AddComponent<GoalEdgeMarker>();
    marker.guide = guide;
    marker.progress = progress;
    marker.view = view;
    engine::GameObject& badge = Place(scene, "GoalEdgeBadge", {0, 0, 0}, ui.root);
    AddImage(badge, "dot", kFirstGuideArrow, glm::vec2(marker.badgeSize));
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& dot = Place(scene, "ChevronDot", {0, 0, 0}, &badge.transform());
        AddImage(dot, "dot", engine::Color::White(), {10, 10});
        marker.chevron.emplace_back(dot);
    }
    badge.SetActive(false);
    marker.badge = badge;
    const InterfaceCorner options{{0, 1}, {100, -120}, {200, 240}};
    marker.wideKeepOut = {options, {kTopRight, {-150, -130}, {300, 260}}};
    marker.tallKeepOut = {
        options, {kTopCentre, {60, -50}, {280, 100}}, {kBottomCentre, {0, 150}, {720, 300}}};
}

engine::GameObject& BuildMoneyPile(engine::Scene& scene, glm::vec3 position) {
    engine::GameObject& pile = Place(scene, "MoneyPile", position);
    AddCashMatLook(pile, 3);
    AddTrigger(pile, "Cash", {3, 2, 3});
    return pile;
}

engine::GameObject& BuildStaffZone(engine::Scene& scene, glm::vec3 position) {
    engine::GameObject& zone = Place(scene, "StaffZone", position);
    AddStaffMatLook(zone, 3);
    AddTrigger(zone, "hr", {3, 2, 3});
    return zone;
}

WareHouse& BuildPile(engine::Scene& scene, const PilePlace& place) {
    engine::GameObject& pile = Place(scene, "StockPile", place.position);
    AddPalletLook(pile, {5, 0.15f, 4.2f});
    AddTrigger(pile, "WareHouse", {6, 2, 6});
    auto& pallet = pile.AddComponent<nav::NavObstacle>();
    pallet.size = {5, 0.15f, 4.2f};
    pallet.center = {0, 0.075f, 0};
    auto& stock = pile.AddComponent<WareHouse>();
    stock.type = place.type;
    stock.maxItemCarry = place.maxItemCarry;
    stock.x = place.x;
    stock.y = place.y;
    stock.foodTemplate = DeviceBox(place.type);
    // The grid's columns run from -1.2 to 2.4: centre them on the pallet.
    stock.putpos =
        Place(scene, "PutPos", place.position + glm::vec3(-0.6f, 0.15f, -1.6f), &pile.transform())
            .transform();
    return stock;
}

/// The desks and the second register are sold at unlock zones; a register
/// without a zone stands from the start. The zones go on sale one at a time,
/// cheapest first (ties in the layout's order: desks, then registers).
void BuildFixtures(engine::Scene& scene, const ShopLayout& layout, ZoneOrder& order) {
    for (const RegisterPlace& place : layout.registers) {
        if (!place.zone)
            BuildCashRegister(scene, place.position, place.queuePlaces);
    }
    std::vector<UnlockManager*> zones;
    for (const DeskPlace& desk : layout.desks) {
        zones.push_back(&BuildUnlockZone(scene, desk.zone.position, desk.zone.savestr,
                                         desk.zone.needVale, DeskTemplate(desk.type),
                                         desk.zone.解锁次数));
    }
    for (const RegisterPlace& place : layout.registers) {
        if (place.zone) {
            zones.push_back(
                &BuildUnlockZone(scene, place.position, place.zone->savestr, place.zone->needVale,
                                 CashRegisterTemplate(place.queuePlaces), place.zone->解锁次数));
        }
    }
    std::stable_sort(
        zones.begin(), zones.end(),
        [](const UnlockManager* a, const UnlockManager* b) { return a->needVale < b->needVale; });
    order.zones.assign(zones.begin(), zones.end());
    order.OpenFirst();
}

/// The kit's settings from the data folder, or empty ones when it holds none.
std::shared_ptr<const PellSettings> LoadSettings(const std::filesystem::path& dataFolder) {
    if (dataFolder.empty())
        return std::make_shared<PellSettings>();
    const std::filesystem::path file = PellSettings::ResourceFile(dataFolder);
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return std::make_shared<PellSettings>();
    return std::make_shared<PellSettings>(PellSettings::Load(file));
}

PellAppInfo AppInfo() {
    PellAppInfo app;
    app.productName = "Shopfloor";
    app.identifier = "org.shopfloor.game";
    app.version = SHOPFLOOR_VERSION;
    // A desktop build carries no analytics, social or attribution SDK of its own.
    app.analyticsSdkVersion = "none (events file)";
    app.socialSdkVersion = "none";
    return app;
}

}  // namespace

void BuildShopScene(engine::Scene& scene) {
    BuildShopScene(scene, ShippedLayout());
}

void BuildShopScene(engine::Scene& scene, const ShopLayout& layout,
                    const std::filesystem::path& dataFolder) {
    scene.resources.Register("FlyCash", FlyCashIcon());
    RegisterCustomerTemplates(scene.resources);
    std::vector<WareHouse*> piles;
    CameraFraming* framing = nullptr;
    LearnManager* guide = nullptr;
    ZoneOrder* zoneOrder = nullptr;
    scene.Build([&] {
        engine::GameObject& manager = scene.CreateObject("GameManager");
        auto& gameManager = manager.AddComponent<GameManager>();
        auto& wallet = manager.AddComponent<SaveManager>();
        engine::GameObject& spawnerObject = scene.CreateObject("CustomerManager");
        auto& spawner = spawnerObject.AddComponent<CustomerManager>();
        zoneOrder = &scene.CreateObject("ZoneOrder").AddComponent<ZoneOrder>();

        engine::MeshRenderer& floor = BuildRoom(scene, layout);
        const Interface ui = BuildInterface(scene);
        // The unlock zones' widgets float on a layer under the wallet and the panels.
        engine::GameObject& zoneLayer = Place(scene, "UIRoot2", {0, 0, 0});
        zoneLayer.tag = "UIRoot2";
        auto& zoneCanvas = zoneLayer.AddComponent<engine::Canvas>();
        zoneCanvas.sortingOrder = -1;
        // A press on a zone's widget still steers the figure.
        zoneCanvas.blocksRaycasts = false;
        zoneLayer.AddComponent<engine::CanvasScaler>();
        auto& back = scene.CreateObject("BackKey").AddComponent<BackKey>();
        back.options = BuildOptionsPanel(scene, *ui.root);
        back.infoScreen = BuildInfoScreen(scene, *ui.root, LoadSettings(dataFolder), AppInfo());
        engine::GameObject& analytics = scene.CreateObject("Analytics");
        analytics.AddComponent<PellStartup>();
        guide = &BuildTutorialGuide(scene, *ui.root);
        auto& progress = guide->gameObject().AddComponent<TutorialProgress>();
        engine::GameObject& staffPanel = BuildStaffPanel(scene, ui);
        WireStaffPanel(scene, staffPanel, wallet);
        back.staffPanel = staffPanel;
        engine::GameObject& figure = BuildPlayer(scene, layout, staffPanel);
        engine::CameraOffset* cameraOffset = nullptr;
        framing = &BuildCamera(scene, layout, cameraOffset, figure.transform());
        figure.GetComponentInChildren<HandStackLook>()->framing = *framing;
        BuildFloorRecolour(scene, floor, *ui.walletRing, *framing->view);
        BuildGoalEdgeMarker(scene, ui, *guide, progress, *framing->view);
        auto& goalFraming = framing->gameObject().AddComponent<GoalFraming>();
        goalFraming.focus = *framing;
        goalFraming.progress = progress;
        engine::GameObject& moneyPile = BuildMoneyPile(scene, layout.moneyPile);
        BuildStaffZone(scene, layout.staffZone);
        engine::GameObject& cashPool = scene.CreateObject("CashPool");
        for (const PilePlace& place : layout.piles)
            piles.push_back(&BuildPile(scene, place));

        gameManager.moneyTemplate = MoneyBundle();
        gameManager.mopos = moneyPile.transform();
        gameManager.cashPool = cashPool.transform();
        gameManager.effectManagerFly =
            scene.CreateObject("EffectManagerFly").AddComponent<EffectManagerFly>();
        gameManager.endtarhet = ui.walletIcon;
        gameManager.parentt = ui.root;
        gameManager.customerManager = spawner;
        // Progress rings float over the customers on the zone widgets' layer.
        gameManager.infoParent = zoneLayer.transform();
        gameManager.leavepos = Place(scene, "Exit", layout.exit).transform();
        spawner.curtomerPool = Place(scene, "Customers", layout.entrance).transform();
        wallet.moneyText = *ui.moneyText;
        auto& pop = ui.walletIcon->gameObject().AddComponent<WalletPop>();
        pop.wallet = wallet;
        pop.parts = {ui.walletIcon->gameObject(), ui.moneyText->gameObject()};
        wallet.offsets = *cameraOffset;
        // From close over the figure to the whole floor in view.
        wallet.zzMin = -80;
        wallet.zzMax = -5;
        wallet.helper = StaffMember();
        wallet.heplerSpawn =
            Place(scene, "StaffSpawn", layout.staffZone + glm::vec3(0, 0, 2)).transform();
    });

    guide->UpdateLeadPart();
    // The figure is back at its saved place by now: the camera starts over it.
    framing->Frame();
    framing->view->transform().parent()->SetPosition(framing->transform().position());
    // Once the managers are awake, each pile restores its stock under its
    // own save string.
    for (std::size_t i = 0; i < piles.size(); ++i)
        piles[i]->Init(layout.piles[i].savestr);
    BuildFixtures(scene, layout, *zoneOrder);
}

std::size_t FirstStartKeyCount(const ShopLayout& layout) {
    // "Level", "Money", "helpernum", "helperspeed", "helpercarry", "zz",
    // "cashh", "Sound", "Haptic", "lead1", "lead2", "lead3_1", "posx", "posz"
    // and "roty".
    constexpr std::size_t kFixedKeys = 15;
    std::set<std::string> zones;
    for (const DeskPlace& desk : layout.desks)
        zones.insert(desk.zone.savestr);
    for (const RegisterPlace& place : layout.registers) {
        if (place.zone)
            zones.insert(place.zone->savestr);
    }
    std::set<std::string> piles;
    for (const PilePlace& pile : layout.piles)
        piles.insert(pile.savestr);
    return kFixedKeys + zones.size() + piles.size();
}

}  // namespace shopfloor::shop
