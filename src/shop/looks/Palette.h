#pragma once
#include "engine/Color.h"
#include "shop/looks/Shapes.h"

// Every colour the shop is painted in, named by what it paints. The templates
// and the scene read them from here, so one role has one colour.
namespace shopfloor::shop {

// The room and the street around it.
inline constexpr engine::Color kFloor{0.93f, 0.9f, 0.84f, 1};
inline constexpr engine::Color kWall{0.62f, 0.82f, 0.96f, 1};
inline constexpr engine::Color kDoorMat{0.45f, 0.48f, 0.56f, 1};
inline constexpr engine::Color kGrass{0.55f, 0.8f, 0.42f, 1};
inline constexpr engine::Color kPavement{0.83f, 0.83f, 0.8f, 1};
inline constexpr engine::Color kCurb{0.66f, 0.66f, 0.66f, 1};
inline constexpr engine::Color kRoad{0.36f, 0.37f, 0.42f, 1};
inline constexpr engine::Color kRoadLine{0.98f, 0.96f, 0.9f, 1};
inline constexpr engine::Color kWindowFrame{0.98f, 0.98f, 0.98f, 1};
inline constexpr engine::Color kLamp{1.0f, 0.9f, 0.55f, 1};
inline constexpr engine::Color kTrunk{0.55f, 0.38f, 0.25f, 1};
inline constexpr engine::Color kLeaves[] = {{0.35f, 0.7f, 0.35f, 1}, {0.45f, 0.78f, 0.3f, 1}};

// The colours the floor takes on, one more with each desk built.
inline constexpr engine::Color kFloorSky{0.78f, 0.87f, 0.97f, 1};
inline constexpr engine::Color kFloorPeach{0.99f, 0.85f, 0.76f, 1};
inline constexpr engine::Color kFloorLavender{0.87f, 0.83f, 0.97f, 1};
inline constexpr engine::Color kFloorLemon{0.97f, 0.93f, 0.72f, 1};
inline constexpr engine::Color kFloorRose{0.98f, 0.8f, 0.84f, 1};
inline constexpr engine::Color kFloorMint{0.76f, 0.93f, 0.84f, 1};

// People: what every figure shares, then the player, the staff and the
// eight customer looks (told apart by hair and clothes as much as by colour).
inline constexpr engine::Color kSkin{0.98f, 0.8f, 0.65f, 1};
inline constexpr engine::Color kEyes{0.12f, 0.1f, 0.14f, 1};
inline constexpr engine::Color kShoes{0.22f, 0.2f, 0.24f, 1};
inline constexpr engine::Color kPlayerShirt{1.0f, 0.55f, 0.25f, 1};
inline constexpr FigureLook kPlayerLook{
    kPlayerShirt,    {0.2f, 0.24f, 0.42f, 1}, {0.32f, 0.18f, 0.08f, 1},
    HairStyle::crop, Outfit::apron,           {0.2f, 0.6f, 0.45f, 1}};
inline constexpr engine::Color kStaffShirt{0.25f, 0.55f, 0.95f, 1};
inline constexpr FigureLook kStaffLook{
    kStaffShirt,   {0.22f, 0.26f, 0.38f, 1}, {0.2f, 0.15f, 0.1f, 1}, HairStyle::cap,
    Outfit::apron, {0.98f, 0.98f, 0.98f, 1}};
inline constexpr FigureLook kCustomerLooks[] = {
    {{0.93f, 0.33f, 0.33f, 1},
     {0.28f, 0.36f, 0.62f, 1},
     {0.35f, 0.22f, 0.12f, 1},
     HairStyle::crop,
     Outfit::plain},
    {{0.3f, 0.72f, 0.45f, 1},
     {0.25f, 0.25f, 0.3f, 1},
     {0.1f, 0.1f, 0.12f, 1},
     HairStyle::spiky,
     Outfit::hoodie,
     {0.2f, 0.5f, 0.32f, 1}},
    {{0.98f, 0.78f, 0.25f, 1}, kSkin, {0.12f, 0.1f, 0.1f, 1}, HairStyle::long_, Outfit::dress},
    {{0.55f, 0.4f, 0.85f, 1},
     {0.5f, 0.5f, 0.55f, 1},
     {0.3f, 0.2f, 0.1f, 1},
     HairStyle::cap,
     Outfit::plain,
     {0.95f, 0.3f, 0.3f, 1}},
    {{0.25f, 0.75f, 0.85f, 1},
     {0.3f, 0.3f, 0.42f, 1},
     {0.98f, 0.85f, 0.45f, 1},
     HairStyle::bun,
     Outfit::backpack,
     {0.95f, 0.55f, 0.2f, 1}},
    {{0.95f, 0.5f, 0.75f, 1},
     {0.98f, 0.95f, 0.9f, 1},
     {0.55f, 0.3f, 0.15f, 1},
     HairStyle::ponytail,
     Outfit::dress},
    {{0.4f, 0.42f, 0.5f, 1},
     {0.32f, 0.33f, 0.4f, 1},
     {0.1f, 0.1f, 0.1f, 1},
     HairStyle::crop,
     Outfit::suit,
     {0.9f, 0.2f, 0.25f, 1}},
    {{0.6f, 0.85f, 0.3f, 1},
     {0.4f, 0.32f, 0.25f, 1},
     {0.7f, 0.4f, 0.2f, 1},
     HairStyle::beanie,
     Outfit::plain,
     {0.98f, 0.55f, 0.2f, 1}},
};
inline constexpr engine::Color kHandbag{0.9f, 0.88f, 0.8f, 1};

// The devices: each kind's box (also its desk front and sign) and body.
inline constexpr engine::Color kIpadBox{0.98f, 0.62f, 0.3f, 1};
inline constexpr engine::Color kIpadBody{0.92f, 0.92f, 0.95f, 1};
inline constexpr engine::Color kMacBox{0.62f, 0.5f, 0.95f, 1};
inline constexpr engine::Color kMacBody{0.78f, 0.8f, 0.84f, 1};
inline constexpr engine::Color kIphoneBox{0.95f, 0.36f, 0.45f, 1};
inline constexpr engine::Color kIphoneBody{0.2f, 0.22f, 0.28f, 1};
inline constexpr engine::Color kBoxTape{0.96f, 0.9f, 0.72f, 1};
inline constexpr engine::Color kDeviceScreen{0.12f, 0.14f, 0.2f, 1};
/// The screen of a device drawn as an icon (a sign, a customer's wish).
inline constexpr engine::Color kIconScreen{0.16f, 0.18f, 0.26f, 1};

// The furniture: desks, pallets, the registers.
inline constexpr engine::Color kDeskTop{0.97f, 0.97f, 0.98f, 1};
inline constexpr engine::Color kDeskBase{0.55f, 0.62f, 0.75f, 1};
inline constexpr engine::Color kSignPost{0.4f, 0.42f, 0.5f, 1};
inline constexpr engine::Color kPalletWood{0.84f, 0.64f, 0.42f, 1};
inline constexpr engine::Color kPalletRunner{0.7f, 0.5f, 0.32f, 1};
inline constexpr engine::Color kCounter{0.62f, 0.42f, 0.28f, 1};
inline constexpr engine::Color kCounterTop{0.96f, 0.92f, 0.85f, 1};
inline constexpr engine::Color kTillBody{0.3f, 0.32f, 0.38f, 1};
inline constexpr engine::Color kTillRed{0.92f, 0.32f, 0.3f, 1};
inline constexpr engine::Color kTillKeys{0.85f, 0.86f, 0.9f, 1};
inline constexpr engine::Color kTillDisplay{0.35f, 0.85f, 0.95f, 1};

// Money: the bundles on the pile, and the mats on the floor.
inline constexpr engine::Color kBanknoteGreen{0.52f, 0.86f, 0.5f, 1};
inline constexpr engine::Color kBanknoteEdge{0.3f, 0.66f, 0.35f, 1};
inline constexpr engine::Color kBanknoteInk{0.16f, 0.45f, 0.22f, 1};
inline constexpr engine::Color kBanknoteBand{0.98f, 0.86f, 0.3f, 1};
inline constexpr engine::Color kMatBorder{0.98f, 0.98f, 0.96f, 1};
inline constexpr engine::Color kMoneyMat{0.5f, 0.84f, 0.5f, 1};
inline constexpr engine::Color kMoneyMatBill{0.42f, 0.76f, 0.42f, 1};
inline constexpr engine::Color kStaffMat{0.5f, 0.66f, 0.98f, 1};
inline constexpr engine::Color kUnlockMat{0.99f, 0.84f, 0.35f, 1};

// The unlock zone's widget and the burst when it turns into its desk.
inline constexpr engine::Color kWidgetShade{0.1f, 0.12f, 0.18f, 0.55f};
inline constexpr engine::Color kRingTrack{1, 1, 1, 0.35f};
inline constexpr engine::Color kBurstFlash{1.0f, 0.97f, 0.7f, 1};
inline constexpr engine::Color kBurstSparks[] = {
    {1.0f, 0.9f, 0.25f, 1}, {1.0f, 0.45f, 0.6f, 1}, {0.35f, 0.9f, 1.0f, 1}, {0.6f, 1.0f, 0.45f, 1}};
inline constexpr engine::Color kBurstDust{0.96f, 0.94f, 0.9f, 0.7f};

// Over the customers' heads: the waiting ring and the bubbles.
inline constexpr engine::Color kWaitingRing{0.35f, 0.85f, 0.4f, 1};
inline constexpr engine::Color kBubbleFace{0.99f, 0.99f, 0.99f, 1};
inline constexpr engine::Color kPaidGreen{0.25f, 0.75f, 0.35f, 1};
inline constexpr engine::Color kPaymentText{1.0f, 0.88f, 0.3f, 1};

// The interface.
/// The face of the panels and of the options button.
inline constexpr engine::Color kPanelFace{0.98f, 0.96f, 0.9f, 0.95f};
/// The face of the switches and of the staff panel's buy buttons.
inline constexpr engine::Color kButtonFace{0.99f, 0.8f, 0.25f, 1};
/// The money icons: the wallet's and the unlock widget's fill.
inline constexpr engine::Color kMoneyIconGreen{0.35f, 0.78f, 0.36f, 1};
inline constexpr engine::Color kTipText{0.15f, 0.18f, 0.25f, 1};
inline constexpr engine::Color kBannerText{1.0f, 0.93f, 0.45f, 1};
inline constexpr engine::Color kInfoLabel{0.4f, 0.43f, 0.5f, 1};
inline constexpr engine::Color kInfoTitle{0.12f, 0.35f, 0.7f, 1};
/// The dark rim under a light text.
inline constexpr engine::Color kTextOutline{0.08f, 0.08f, 0.12f, 0.9f};
inline constexpr engine::Color kFirstGuideArrow{1.0f, 0.78f, 0.1f, 1};
inline constexpr engine::Color kGuideArrow{0.3f, 0.85f, 0.35f, 1};

}  // namespace shopfloor::shop
