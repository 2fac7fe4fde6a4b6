#pragma once
#include <optional>
#include <string>

namespace shopfloor {

/// What the kit's information screen is told about the app and the
/// services beside it; the app fills it in from its own build.
struct PellAppInfo {
    std::string productName;
    std::string identifier;
    std::string version;
    /// The analytics service's SDK version text.
    std::string analyticsSdkVersion;
    /// The social network SDK's build version.
    std::string socialSdkVersion;
    /// The attribution service's SDK version text, usually "<platform>@<version>";
    /// absent when the build has none.
    std::optional<std::string> attributionSdkVersion;
};

}  // namespace shopfloor
