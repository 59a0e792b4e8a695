/*
 * Compares by the first form that applies: a number within the tolerance, else the exact text,
 * else the enumeration number in decimal.
 */
#include "tools/value_match.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace tools {

namespace {

/// The whole word as a finite number, or nothing.
std::optional<double> numberIn(std::string_view word) {
    if (word.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // from_chars stops quietly at the first character it cannot use, so without the end check
    // "1.5x" would pass as 1.5.
    if (ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace

bool valueMatches(const platform::ClassValue& value, std::string_view expected) {
    // A numeric value never falls back to its text: a word that is no number is a mismatch.
    if (value.number) {
        const auto wanted = numberIn(expected);
        return wanted && std::abs(*value.number - *wanted) <= kValueTolerance;
    }
    if (value.text == expected) return true;
    return value.enumNumber && std::to_string(*value.enumNumber) == expected;
}

}  // namespace tools
