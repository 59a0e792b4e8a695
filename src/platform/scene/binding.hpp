#pragma once
// A control binding from a scene file: when the control's event fires, the named method runs on
// every component of the target object that has it, with the fixed argument when one is given,
// else with the value the event carries (a toggle's state, a slider's value), else none.

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/class_registry.hpp"
#include "platform/scene/object_ref.hpp"

namespace platform {

struct Binding {
    ObjectRef target;
    std::string method;
    std::optional<std::string> argument;

    /// Runs the binding now; errors are caught and logged by the runtime.
    /// Sends the method to the target object of `runtime`; a missing target is logged there.
    void invoke(Runtime& runtime, MethodArg eventValue = std::nullopt) const;
};

using BindingList = std::vector<Binding>;

/// Runs each binding in order.
void invokeAll(Runtime& runtime, const BindingList& bindings, MethodArg eventValue = std::nullopt);

}  // namespace platform
