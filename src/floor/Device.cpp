/*
 * Converts kinds to names and back through one shared table; matching is exact, so "iPad" finds no
 * kind.
 */
#include "floor/Device.h"

namespace shopfloor {

std::string KindName(DeviceKind kind) {
    return std::string(KindRow(kind).name);
}

std::optional<DeviceKind> KindFromName(std::string_view name) {
    for (const DeviceKindRow& row : kDeviceKinds) {
        if (row.name == name)
            return row.kind;
    }
    return std::nullopt;
}

}  // namespace shopfloor
