#pragma once

namespace shopfloor {

/// The kit's door to its native phone library, which a desktop build does not have.
class NativeWrapper {};

}  // namespace shopfloor
