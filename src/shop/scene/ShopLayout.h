#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "floor/Device.h"

namespace shopfloor::shop {

namespace layout {
/// The floor's layer: customers' ground rays see nothing else, not the
/// figures they brush past.
constexpr int kFloorLayer = 1;
/// The customers' layer. Only the registers' volumes listen to customers, so
/// customers make trigger contacts with the layer of those volumes alone:
/// none with each other, the floor, the player or the other volumes.
constexpr int kCustomerLayer = 2;
constexpr int kRegisterVolumeLayer = 3;
}  // namespace layout

/// A solid piece of wall: its centre and size.
struct WallPiece {
    std::string name;
    glm::vec3 center{0};
    glm::vec3 size{1};
};

/// A stock pile of one kind with its grid and capacity.
struct PilePlace {
    DeviceKind type = DeviceKind::iphone;
    std::string savestr;
    glm::vec3 position{0};
    int maxItemCarry = 0;
    /// Boxes per row and rows per layer. [Limits: >= 1]
    int x = 4;
    int y = 8;
};

/// An unlock zone: where it lies, what it costs and in how many steps.
struct UnlockPlace {
    std::string savestr;
    glm::vec3 position{0};
    std::int64_t needVale = 0;
    /// [Limits: >= 1, and at most `needVale`]
    int 解锁次数 = 10;
};

/// A display desk of `type`, sold at its unlock zone.
struct DeskPlace {
    DeviceKind type = DeviceKind::iphone;
    UnlockPlace zone;
};

/// A cash register with its queue places; one with a zone is bought there,
/// one without stands from the start.
struct RegisterPlace {
    glm::vec3 position{0};
    int queuePlaces = 1;
    std::optional<UnlockPlace> zone;
};

/// The shop's floor plan, as the layout file gives it. The floor is centred
/// on the origin; everything stands inside its walls.
struct ShopLayout {
    /// Width (x), thickness (y) and depth (z) of the floor.
    glm::vec3 floorSize{30, 0.2f, 40};
    std::vector<WallPiece> walls;
    glm::vec3 playerStart{0};
    /// Money bundles per column of the figure's back stack. [Limits: >= 1]
    int gao = 5;
    /// Customers come in at the entrance and walk to the exit to leave.
    glm::vec3 entrance{0};
    glm::vec3 exit{0};
    glm::vec3 moneyPile{0};
    glm::vec3 staffZone{0};
    std::vector<PilePlace> piles;
    std::vector<DeskPlace> desks;
    std::vector<RegisterPlace> registers;
};

/// What a layout file may hold: the largest shop the renderer, the navmesh,
/// the zones' floating widgets and the walkers keep at frame rate, with room
/// to spare over the shipped one (5 walls, 3 piles, 6 desks, 2 registers).
struct LayoutLimits {
    static constexpr std::uintmax_t kFileBytes = 1 << 20;
    static constexpr std::size_t kWalls = 64;
    static constexpr std::size_t kPiles = 12;
    static constexpr std::size_t kDesks = 32;
    static constexpr std::size_t kRegisters = 8;
};

/// A loaded layout, or the one line that says which file and field are wrong.
struct LayoutLoad {
    std::optional<ShopLayout> layout;
    std::string error;
};

/// Reads and checks the layout file at `file`: a regular file of at most
/// `LayoutLimits::kFileBytes` (never a pipe or a device, which could block
/// or never end).
LayoutLoad LoadShopLayout(const std::filesystem::path& file);
/// Checks the layout in `text`; `fileName` names it in the error line. A key
/// given twice in one object is refused, not read as the last one.
LayoutLoad ParseShopLayout(std::string_view text, const std::string& fileName);

/// The layout file the game plays: beside the program (`assets/shop.json`),
/// in the installed data folder (`../share/shopfloor/shop.json`), or in the
/// source tree it was built from. None when none of them exists.
std::optional<std::filesystem::path> FindLayoutFile(const std::filesystem::path& programFolder);
/// The shipped layout from the source tree, loaded once; a broken shipped
/// file is a build fault and stops the program with its error line.
const ShopLayout& ShippedLayout();

}  // namespace shopfloor::shop
