/*
 * Turns the decimal text kept in the store into 64-bit amounts and back, and does arithmetic that
 * stops at the limits. ReadMoney and MoneyReadable share MoneyText and Parse, so both judge a
 * saved text alike. The bad texts already logged are the only state kept between calls.
 */
#include "economy/MoneyAmount.h"

#include <charconv>
#include <limits>
#include <map>
#include <optional>

#include "engine/Log.h"
#include "engine/PrefsStore.h"

namespace shopfloor {
namespace {

std::optional<std::int64_t> Parse(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that does not fit a number, so "12x" yields 12 with
    // stop short of end and is refused; a number beyond 64 bits sets error.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

// The bad text last reported per key, so a text read every frame is reported once.
std::map<std::string, std::string, std::less<>>& Reported() {
    static std::map<std::string, std::string, std::less<>> reported;
    return reported;
}

}  // namespace

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SaturatingMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t product;
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    // Neither factor can be 0 here, so unlike signs mean the true product lies below the minimum.
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max();
}

std::string MoneyText(std::string_view key) {
    const engine::PrefValue* value = engine::Prefs::store().Find(key);
    if (const int* whole = value ? std::get_if<int>(value) : nullptr)
        return std::to_string(*whole);
    return engine::Prefs::GetString(key);
}

std::int64_t ReadMoney(std::string_view key) {
    const std::string text = MoneyText(key);
    if (std::optional<std::int64_t> value = Parse(text))
        return *value;
    auto& reported = Reported();
    auto it = reported.find(key);
    if (it == reported.end() || it->second != text) {
        engine::Log::Error("MONEY: saved \"{}\" holds \"{}\", not an amount; it counts as 0", key,
                           engine::Log::Clip(text));
        reported.insert_or_assign(std::string(key), text);
    }
    return 0;
}

bool MoneyReadable(std::string_view key) {
    return Parse(MoneyText(key)).has_value();
}

void WriteMoney(std::string_view key, std::int64_t amount) {
    engine::Prefs::SetString(key, std::to_string(amount));
}

}  // namespace shopfloor
