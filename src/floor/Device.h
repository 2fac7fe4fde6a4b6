#pragma once
#include <string>

#include "engine/Component.h"

namespace shopfloor {

/// The three kinds of device the shop sells, by their kind names.
enum class DeviceKind { iphone = 0, ipad = 1, mac = 2 };
/// "iphone", "ipad" or "mac".
std::string KindName(DeviceKind kind);

/// A boxed device; `index` is its place in the player's hand stack.
class Device : public engine::Component {
public:
    int index = 0;
};

}  // namespace shopfloor
