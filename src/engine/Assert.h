#pragma once

namespace engine {

/// Reports a broken programmer's promise on stderr and stops the program.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line);

}  // namespace engine

/// Checks a promise the code itself must keep (a live handle, a sound
/// hierarchy, an index in range), in the debug build only: a broken one stops
/// the program where it happened instead of corrupting the game later.
#ifdef NDEBUG
#define SHOPFLOOR_ASSERT(condition, message) static_cast<void>(0)
#else
#define SHOPFLOOR_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0)      \
                 : ::engine::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif
