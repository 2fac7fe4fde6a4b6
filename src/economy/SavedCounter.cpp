/*
 * Saturating addition for saved counters, so a total stops at the int limit rather than wrapping.
 */
#include "economy/SavedCounter.h"

#include <limits>

#include "engine/PrefsStore.h"

namespace shopfloor {

void AddToCounter(std::string_view key, int change) {
    int sum;
    if (__builtin_add_overflow(engine::Prefs::GetInt(key), change, &sum)) {
        // The sign of change picks the limit: 2147483647 plus 1 stays 2147483647.
        sum = change > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    engine::Prefs::SetInt(key, sum);
}

}  // namespace shopfloor
