#pragma once
#include <string_view>

namespace shopfloor {

/// The phone's answer on advertising tracking.
enum class IdfaAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3
};

/// The member's name, as the information screen shows it ("Authorized").
std::string_view IdfaAuthorizationStatusName(IdfaAuthorizationStatus status);

}  // namespace shopfloor
