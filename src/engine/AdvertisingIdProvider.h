#pragma once
#include <functional>
#include <string>

namespace engine {

/// The phone's advertising identifier, as the platform gives it.
class AdvertisingIdProvider {
public:
    /// (advertising identifier, ad tracking enabled, error text).
    using Answer = std::function<void(const std::string& advertisingId, bool trackingEnabled,
                                      const std::string& error)>;

    virtual ~AdvertisingIdProvider() = default;

    /// Asks for the identifier. `answer` runs once, later, on the main thread.
    /// False when the platform has no such service; then no answer comes.
    virtual bool RequestAdvertisingIdentifierAsync(Answer answer) = 0;
};

}  // namespace engine
