#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace shopfloor {

/// The three kinds of device the shop sells, by their kind names.
enum class DeviceKind { iphone = 0, ipad = 1, mac = 2 };

/// One row of the kind table: everything that differs between the kinds
/// outside their looks.
struct DeviceKindRow {
    DeviceKind kind;
    /// The kind's name, as desks and piles give it: "iphone", "ipad", "mac".
    std::string_view name;
    /// Uniform scale of a box carried in a hand stack.
    float handScale;
    /// Uniform scale a device shrinks toward while it flies onto or off a desk.
    float flightScale;
};

/// The kinds, in the order of their enumeration values. Every list of kinds
/// in the game (piles, desks, carried lists, autoplay) reads this table.
inline constexpr std::array<DeviceKindRow, 3> kDeviceKinds = {{
    {DeviceKind::iphone, "iphone", 0.26f, 0.8f},
    {DeviceKind::ipad, "ipad", 0.26f, 0.08f},
    {DeviceKind::mac, "mac", 0.22f, 0.8f},
}};

namespace device_detail {
constexpr bool RowsFollowTheEnumeration() {
    for (std::size_t i = 0; i < kDeviceKinds.size(); ++i) {
        if (static_cast<std::size_t>(kDeviceKinds[i].kind) != i || kDeviceKinds[i].name.empty())
            return false;
    }
    return true;
}
}  // namespace device_detail
static_assert(device_detail::RowsFollowTheEnumeration(),
              "row i of the kind table must describe the kind with value i, and name it");

/// The table's row of `kind`.
constexpr const DeviceKindRow& KindRow(DeviceKind kind) {
    return kDeviceKinds[static_cast<std::size_t>(kind)];
}
/// "iphone", "ipad" or "mac".
std::string KindName(DeviceKind kind);
/// The kind named `name`; none for any other text.
std::optional<DeviceKind> KindFromName(std::string_view name);

/// A boxed device; `index` is its place in the player's hand stack.
class Device : public engine::Component {
public:
    int index = 0;
};

}  // namespace shopfloor
