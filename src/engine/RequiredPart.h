#pragma once
#include <string_view>

#include "engine/Component.h"

namespace engine {

/// How a component names a part of its own object that it cannot work
/// without, for the one line it logs when the part is missing.
struct RequiredPart {
    /// The log's module tag: "NAV", "STAFF".
    std::string_view module;
    /// The part, by its class: "AvoidanceAgent".
    std::string_view part;
    /// What the component cannot do without it: "cannot walk".
    std::string_view without;
};

/// Logs that `owner`'s object lacks `required`, as one line naming the
/// object and the part ("NAV: Walker has no AvoidanceAgent and cannot
/// walk"), then stops the debug build: a template that leaves out a part
/// its own component needs is a programmer's mistake. A release build goes
/// on with the component doing without.
void ReportMissingPart(const Component& owner, const RequiredPart& required);

/// The `T` on `owner`'s object, or null after `ReportMissingPart`.
template <class T>
T* FetchRequiredPart(const Component& owner, const RequiredPart& required) {
    T* part = owner.GetComponent<T>();
    if (!part)
        ReportMissingPart(owner, required);
    return part;
}

}  // namespace engine
