#pragma once
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

/// Logs the exception being handled as one error line, "<where> failed:
/// <reason>", whatever was thrown. Only call it inside a catch block.
void LogCurrentFailure(std::string_view where);

/// Calls a game hook or callback so that nothing it throws crosses the frame
/// loop: a failure is logged once, as one line, and the frame goes on.
/// `where` names the place: a text, or a function giving one that is only
/// called when the hook failed. Returns whether the call completed.
template <class Where, class Call>
bool Guarded(const Where& where, Call&& call) {
    try {
        std::forward<Call>(call)();
        return true;
    } catch (...) {
        if constexpr (std::is_invocable_v<const Where&>) {
            LogCurrentFailure(where());
        } else {
            LogCurrentFailure(where);
        }
        return false;
    }
}

}  // namespace engine
