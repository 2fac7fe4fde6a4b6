#pragma once
#include <glm/vec3.hpp>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "floor/Device.h"

namespace shopfloor::shop {

/// The colour a device kind's boxes, desk front and sign are painted in.
engine::Color KindColor(DeviceKind kind);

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

/// The look of the money pile's mat, `size` across: green, with a bill and "$" on it.
void AddCashMatLook(engine::GameObject& mat, float size);
/// The look of the staff panel's mat, `size` across: blue, with a person on it.
void AddStaffMatLook(engine::GameObject& mat, float size);
/// The look of a stock pile's pallet of `size`: slats on three runners.
void AddPalletLook(engine::GameObject& pile, glm::vec3 size);

}  // namespace shopfloor::shop
