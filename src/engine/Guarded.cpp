/*
 * Rethrows the current exception to sort it by type and log one line.
 */
#include "engine/Guarded.h"

#include <exception>

#include "engine/Log.h"

namespace engine {

void LogCurrentFailure(std::string_view where) {
    try {
        // With no exception being handled, this calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        Log::Error("{} failed: {}", where, e.what());
    } catch (...) {
        Log::Error("{} failed: it threw something that is not a std::exception", where);
    }
}

}  // namespace engine
