/*
 * Maps each tracking answer to its fixed display text.
 */
#include "analytics/IdfaAuthorizationStatus.h"

namespace shopfloor {

std::string_view IdfaAuthorizationStatusName(IdfaAuthorizationStatus status) {
    switch (status) {
        case IdfaAuthorizationStatus::NotDetermined:
            return "NotDetermined";
        case IdfaAuthorizationStatus::Restricted:
            return "Restricted";
        case IdfaAuthorizationStatus::Denied:
            return "Denied";
        case IdfaAuthorizationStatus::Authorized:
            return "Authorized";
    }
    // A number outside the enum reads as no answer yet. The views point at literals, so they stay
    // valid.
    return "NotDetermined";
}

}  // namespace shopfloor
