/*
 * Holds the process-wide list of class descriptions that add() fills through insert(), with linear
 * lookup by exact name, and the strict number parsing behind float method arguments.
 */
#include "platform/scene/class_registry.hpp"

#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

ClassInfo::ClassInfo() = default;
ClassInfo::~ClassInfo() = default;

ClassRegistry& ClassRegistry::global() {
    static ClassRegistry registry;
    return registry;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    for (const auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

const ClassInfo& ClassRegistry::insert(std::unique_ptr<ClassInfo> info) {
    if (info->name.empty()) throw std::logic_error("a component class must name itself in describe()");
    // add() returns early for a type it already holds, so this catches two different types
    // describing the same name.
    if (find(info->name)) throw std::logic_error("component class registered twice: " + info->name);
    // Entries are held by pointer, so addresses kept in add()'s per-type slots survive the vector
    // growing.
    classes_.push_back(std::move(info));
    return *classes_.back();
}

void ClassRegistry::resetAllStatics() const {
    for (const auto& c : classes_)
        if (c->resetStatics) c->resetStatics();
}

namespace detail {
std::optional<double> parseFloatArg(std::string_view s) {
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be one finite number: "1.5" passes, "1.5x" stops early and "inf" parses
    // but is refused.
    if (ec != std::errc{} || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}
}  // namespace detail

}  // namespace platform
