#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace shopfloor {

/// One value of an analytics event property.
using AnalyticsValue = std::variant<std::int64_t, double, bool, std::string>;

/// An event's properties by name; wherever it is passed it may be absent
/// (std::nullopt), which is not the same as empty.
using EventProperties = std::map<std::string, AnalyticsValue>;

}  // namespace shopfloor
