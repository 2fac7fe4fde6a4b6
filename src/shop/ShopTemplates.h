#pragma once
#include "engine/Prefab.h"
#include "floor/Device.h"

namespace shopfloor::shop {

/// One bundle of money, as it lies on the money pile.
engine::Prefab MoneyBundle();
/// A hired staff member.
engine::Prefab StaffMember();
/// A boxed device of `kind`, as stock piles make them and the player carries them.
engine::Prefab DeviceBox(DeviceKind kind);
/// The device of `kind` standing in a desk's slot.
engine::Prefab DisplayModel(DeviceKind kind);
/// The interface icon of collected money flying to the wallet (resource "FlyCash").
engine::Prefab FlyCashIcon();
/// A display desk for `kind` with four slots, their stand points and its "Desk" volume.
engine::Prefab DeskTemplate(DeviceKind kind);

}  // namespace shopfloor::shop
