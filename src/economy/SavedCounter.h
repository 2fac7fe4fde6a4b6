#pragma once
#include <string_view>

namespace shopfloor {

/// Adds `change` to the saved int under `key` (read, add, write back), held
/// at the 32-bit limits.
void AddToCounter(std::string_view key, int change);

}  // namespace shopfloor
