/*
 * Logs the missing part before asserting, so the line naming the object is already written when a
 * debug build stops.
 */
#include "engine/RequiredPart.h"

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

void ReportMissingPart(const Component& owner, const RequiredPart& required) {
    Log::Warning("{}: {} has no {} and {}", required.module, owner.gameObject().name, required.part,
                 required.without);
    SHOPFLOOR_ASSERT(false, "a component's object lacks a part it cannot work without");
}

}  // namespace engine
