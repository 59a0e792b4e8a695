#pragma once
// How a scenario line compares a value the engine shows (a field's, a class-level field's, the
// result of a class-level operation) with the VALUE word it expects: numbers within 0.0001 of
// the word read as a number, an enumeration value by its name or its number, anything else by
// its readable form exactly (an object reference by the object's name, "none" when empty).

#include <string_view>

#include "platform/scene/class_registry.hpp"

namespace tools {

/// How far apart a number and the number a scenario expects may be and still match.
inline constexpr double kValueTolerance = 0.0001;

[[nodiscard]] bool valueMatches(const platform::ClassValue& value, std::string_view expected);

}  // namespace tools
