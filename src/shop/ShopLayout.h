#pragma once
#include <glm/vec3.hpp>

#include "floor/Device.h"

namespace shopfloor::shop::layout {

// The floor is 30 by 40 units; the entrance is at the front (-z), the stock
// piles stand along the back wall, the desks in a row across the middle with
// aisles between them.
constexpr glm::vec3 kFloorSize{30, 0.2f, 40};
constexpr glm::vec3 kPlayerStart{0, 0, -8};
constexpr glm::vec3 kMoneyPile{9, 0, -10};
constexpr glm::vec3 kStaffZone{-10, 0, -12};
/// Customers come in here, at the entrance, and leave a little beside it.
constexpr glm::vec3 kEntrance{-1.5f, 0, -19};
constexpr glm::vec3 kExit{2, 0, -19.5f};
/// Where paying customers walk to; the queue runs back from it toward the desks.
constexpr glm::vec3 kCashRegister{5.5f, 0, -12};
constexpr int kQueuePlaces = 8;
constexpr float kPileZ = 14;
constexpr float kDeskZ = 3;
/// The desk row blocks the floor between these depths.
constexpr float kDeskRowNear = 1.5f;
constexpr float kDeskRowFar = 4.5f;
constexpr float kKindSpacing = 9;
/// Free lanes through the desk row.
constexpr float kAisles[] = {-4.5f, 4.5f};
constexpr int kPileCapacity = 16;
/// The floor's layer: customers' ground rays see nothing else, not the
/// figures they brush past.
constexpr int kFloorLayer = 1;
/// The customers' layer. Only the registers' volumes listen to customers, so
/// customers make no trigger contacts with each other or with the floor.
constexpr int kCustomerLayer = 2;

/// Where the piles and desks of `kind` line up across the shop.
inline float KindX(DeviceKind kind) {
    return (static_cast<float>(kind) - 1) * kKindSpacing;
}
/// Where the player stands to take boxes from the pile of `kind`.
inline glm::vec3 PileStand(DeviceKind kind) {
    return {KindX(kind), 0, kPileZ - 2};
}
/// Where the player stands to stock the desk of `kind`.
inline glm::vec3 DeskStand(DeviceKind kind) {
    return {KindX(kind), 0, kDeskZ - 2};
}

}  // namespace shopfloor::shop::layout
