#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace shopfloor {

/// Money is a signed 64-bit amount kept in the store as decimal text.
/// Arithmetic on it saturates at the 64-bit limits instead of overflowing.

/// `a + b`, held at the 64-bit limits.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);
/// `a * b`, held at the 64-bit limits.
std::int64_t SaturatingMultiply(std::int64_t a, std::int64_t b);

/// The text of the amount saved under `key`. Another tool may have stored
/// it as an int row: that reads as its decimal text, so 5000 stays 5000 (and
/// the next change writes it back as text).
std::string MoneyText(std::string_view key);
/// The amount saved under `key`. A text that is not a decimal 64-bit integer
/// reads as 0; it is reported once per bad text with one log error.
std::int64_t ReadMoney(std::string_view key);
/// Whether the text under `key` is a decimal 64-bit integer.
bool MoneyReadable(std::string_view key);
/// Saves `amount` under `key` as decimal text.
void WriteMoney(std::string_view key, std::int64_t amount);

}  // namespace shopfloor
