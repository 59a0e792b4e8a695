/*
 * Drives interface controls and checks what they show. click, press and release find the centre of
 * the target's screen rectangle and queue pointer changes there, so their effect comes when a
 * later frame handles the input. slide and toggle instead look up the control, make sure it
 * accepts presses and set its state at once. The expect commands read a component and compare,
 * changing nothing.
 */
#include "tools/scenario_commands_interface.hpp"

#include "tools/scenario_parser.hpp"
#include "tools/scenario_world.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_rect_layout.hpp"

namespace tools {

using platform::SceneObject;

namespace {

CommandFailure failure(std::string expected, std::string got) {
    return CommandFailure{std::move(expected), std::move(got), {}};
}

/// The centre of TARGET's on-screen rectangle.
CommandResult centreOf(ScenarioWorld& world, const std::string& word, glm::vec2& out) {
    SceneObject* object = nullptr;
    if (auto missing = needTarget(world, word, object)) return missing;
    // The rectangle is tested before the active state, so an object under no interface layer gets
    // that message even when it is inactive too.
    const auto r = platform::screenRectOf(*object);
    if (!r)
        return failure(inQuotes(word) + " on an interface layer",
                       "an object under no interface layer");
    if (!object->activeInHierarchy())
        return failure(inQuotes(word) + " shown on screen",
                       "an object that is not active in the hierarchy");
    out = r->center();
    return std::nullopt;
}

// Both is a press and its release queued as one click change, not as two separate ones.
enum class PointerStep { Press, Release, Both };

CommandResult pointerAt(ScenarioWorld& world, const std::string& word, PointerStep step) {
    glm::vec2 at{};
    if (auto bad = centreOf(world, word, at)) return bad;
    platform::Input& input = platform::Input::of(world.runtime());
    // Like every command that acts, this only queues: the next frame sees the press, the
    // release, or both (a click), and the frames are run by the lines that follow.
    input.queuePointerMove(at);
    // The move queued above comes first, so the pointer is already at the target's centre when the
    // button change is handled.
    switch (step) {
        case PointerStep::Press:
            input.queuePointerDown(at);
            break;
        case PointerStep::Release:
            input.queuePointerUp(at);
            break;
        case PointerStep::Both:
            input.queuePointerClick(at);
            break;
    }
    return std::nullopt;
}

// Finds a Control on the target that a player could operate. `what` names it with its article, as
// in "a slider", and opens the message. `out` is also set when the control exists but refuses
// presses, so callers must look at the result and not at the pointer.
template <class Control>
CommandResult needControl(ScenarioWorld& world, const std::string& word, const char* what,
                          Control*& out) {
    SceneObject* object = nullptr;
    if (auto missing = needTarget(world, word, object)) return missing;
    out = object->getComponent<Control>();
    if (!out) return failure(std::string(what) + " on " + inQuotes(word), "none");
    // acceptsPresses asks for more than interactable: a control that is interactable yet refuses
    // presses is reported as disabled or not shown.
    if (!out->acceptsPresses())
        return failure(std::string(what) + " on " + inQuotes(word) + " that a player can use",
                       out->interactable() ? "one whose component is disabled or not shown"
                                           : "one that is not interactable");
    return std::nullopt;
}

std::string boolText(bool b) {
    return b ? "true" : "false";
}

}  // namespace

CommandResult runClick(ScenarioWorld& world, std::span<const std::string> args) {
    return pointerAt(world, args[0], PointerStep::Both);
}

CommandResult runPress(ScenarioWorld& world, std::span<const std::string> args) {
    return pointerAt(world, args[0], PointerStep::Press);
}

CommandResult runRelease(ScenarioWorld& world, std::span<const std::string> args) {
    return pointerAt(world, args[0], PointerStep::Release);
}

CommandResult runSlide(ScenarioWorld& world, std::span<const std::string> args) {
    platform::Slider* slider = nullptr;
    if (auto bad = needControl(world, args[0], "a slider", slider)) return bad;
    // Sets the value on the control directly, without going through the pointer, so nothing lying
    // on top of the slider matters here.
    slider->setValue(static_cast<float>(*parseNumber(args[1])));
    return std::nullopt;
}

CommandResult runToggle(ScenarioWorld& world, std::span<const std::string> args) {
    platform::Toggle* toggle = nullptr;
    if (auto bad = needControl(world, args[0], "a toggle", toggle)) return bad;
    // The word was checked as on or off, so whatever is not "on" means off.
    toggle->setIsOn(args[1] == "on");
    return std::nullopt;
}

CommandResult runExpectText(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* object = nullptr;
    if (auto missing = needTarget(world, args[0], object)) return missing;
    const auto* label = object->getComponent<platform::TextLabel>();
    if (!label) return failure("a text label on " + inQuotes(args[0]), "none");
    // The texts must be equal character for character; case, spaces and line breaks count.
    if (label->text == args[1]) return std::nullopt;
    return failure(inQuotes(args[0]) + " showing " + inQuotes(args[1]), inQuotes(label->text));
}

CommandResult runExpectInteractable(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* object = nullptr;
    if (auto missing = needTarget(world, args[0], object)) return missing;
    // Asks for the common type Selectable, so one lookup serves buttons, toggles and sliders.
    const auto* control = object->getComponent<platform::Selectable>();
    if (!control) return failure("a button, toggle or slider on " + inQuotes(args[0]), "none");
    const bool wanted = *parseBoolean(args[1]);
    // Compares the interactable state alone, not acceptsPresses, so a control that is hidden or
    // disabled can still meet an expected true.
    if (control->interactable() == wanted) return std::nullopt;
    return failure(inQuotes(args[0]) + " interactable " + boolText(wanted),
                   boolText(control->interactable()));
}

}  // namespace tools
