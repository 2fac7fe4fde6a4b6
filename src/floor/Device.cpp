#include "floor/Device.h"

namespace shopfloor {

std::string KindName(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::iphone:
            return "iphone";
        case DeviceKind::ipad:
            return "ipad";
        case DeviceKind::mac:
            return "mac";
    }
    return "";
}

}  // namespace shopfloor
