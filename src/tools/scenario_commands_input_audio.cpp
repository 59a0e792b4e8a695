/*
 * Turns scenario lines into input changes for the runtime's Input and checks whether an audio
 * source is playing. The input handlers only queue: they parse their words, fetch the Input that
 * belongs to the world's runtime and hand the change over, without running a frame. Pointer and
 * touch commands meet in queueChange, key commands in queueKeys, while a tap queues its own begin
 * and end. Numbers and booleans are dereferenced straight after parsing, which relies on the words
 * having been checked beforehand.
 */
#include "tools/scenario_commands_input_audio.hpp"

#include <glm/glm.hpp>

#include "tools/scenario_parser.hpp"
#include "tools/scenario_world.hpp"
#include "platform/audio/audio.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/scene_object.hpp"

namespace tools {

namespace {

CommandFailure failure(std::string expected, std::string got) {
    return CommandFailure{std::move(expected), std::move(got), {}};
}

CommandResult queueKeys(ScenarioWorld& world, std::span<const std::string> names, bool down) {
    // Every name is read before any key moves, so a bad line changes nothing.
    std::vector<platform::Key> keys;
    for (const std::string& name : names) {
        // The first name that is not a key ends the command and is the one quoted in the failure.
        auto key = platform::keyFromName(name);
        if (!key)
            return failure("a key (A-Z, 0-9, Escape, Space, Return, Up, Down, Left, Right)",
                           inQuotes(name));
        keys.push_back(*key);
    }
    platform::Input& input = platform::Input::of(world.runtime());
    // The keys are queued in the order they were written on the line.
    for (platform::Key key : keys) {
        if (down)
            input.queueKeyDown(key);
        else
            input.queueKeyUp(key);
    }
    return std::nullopt;
}

}  // namespace

CommandResult runTap(ScenarioWorld& world, std::span<const std::string> args) {
    const glm::vec2 point(static_cast<float>(*parseNumber(args[0])),
                          static_cast<float>(*parseNumber(args[1])));
    platform::Input& input = platform::Input::of(world.runtime());
    // Begin and end must carry the same id to count as one touch, so it is fetched once; an unused
    // id keeps the tap apart from touches already under way.
    const int id = input.unusedTouchId();
    // The end waits for the frame after the begin: input shows every change for a frame.
    input.queueTouchBegin(id, point);
    input.queueTouchEnd(id, point);
    return std::nullopt;
}

namespace {

CommandResult queueChange(ScenarioWorld& world, platform::InputChange::Kind kind, int id,
                          std::span<const std::string> xy) {
    const glm::vec2 point(static_cast<float>(*parseNumber(xy[0])),
                          static_cast<float>(*parseNumber(xy[1])));
    // The initialiser goes by position: the kind, a value-initialised second member, then the id
    // and the point. Reordering the members of InputChange would break it.
    platform::Input::of(world.runtime()).queueChange({kind, {}, id, point});
    return std::nullopt;
}

CommandResult queueTouch(ScenarioWorld& world, platform::InputChange::Kind kind,
                         std::span<const std::string> args) {
    // The first word is the touch id and the rest are the coordinates: "3 100 200" gives id 3 and
    // the point (100, 200).
    return queueChange(world, kind, *parseInteger(args[0]), args.subspan(1));
}

}  // namespace

// The pointer commands take no id, so they pass 0 and their words start directly with X.
CommandResult runPointerDown(ScenarioWorld& world, std::span<const std::string> args) {
    return queueChange(world, platform::InputChange::Kind::PointerDown, 0, args);
}
CommandResult runPointerUp(ScenarioWorld& world, std::span<const std::string> args) {
    return queueChange(world, platform::InputChange::Kind::PointerUp, 0, args);
}
CommandResult runPointerMove(ScenarioWorld& world, std::span<const std::string> args) {
    return queueChange(world, platform::InputChange::Kind::PointerMove, 0, args);
}
CommandResult runPointerClick(ScenarioWorld& world, std::span<const std::string> args) {
    return queueChange(world, platform::InputChange::Kind::PointerClick, 0, args);
}
CommandResult runTouchBegin(ScenarioWorld& world, std::span<const std::string> args) {
    return queueTouch(world, platform::InputChange::Kind::TouchBegin, args);
}
CommandResult runTouchMove(ScenarioWorld& world, std::span<const std::string> args) {
    return queueTouch(world, platform::InputChange::Kind::TouchMove, args);
}
CommandResult runTouchEnd(ScenarioWorld& world, std::span<const std::string> args) {
    return queueTouch(world, platform::InputChange::Kind::TouchEnd, args);
}

CommandResult runKeyDown(ScenarioWorld& world, std::span<const std::string> args) {
    return queueKeys(world, args, true);
}

CommandResult runKeyUp(ScenarioWorld& world, std::span<const std::string> args) {
    return queueKeys(world, args, false);
}

CommandResult runExpectPlaying(ScenarioWorld& world, std::span<const std::string> args) {
    platform::SceneObject* object = nullptr;
    if (auto missing = needTarget(world, args[0], object)) return missing;
    const bool wanted = *parseBoolean(args[1]);
    const std::string expected = inQuotes(args[0]) + " playing " + (wanted ? "true" : "false");
    const auto* source = object->getComponent<platform::AudioSource>();
    if (!source) return failure(expected, "no audio source");
    const bool playing = source->isPlaying();
    // A paused source reports false from isPlaying, so expecting false holds for it just as for a
    // stopped one.
    if (playing == wanted) return std::nullopt;
    std::string got = playing ? "true" : "false";
    // Reached only when playing was expected; the note tells a paused source from one that is not
    // playing for another reason.
    if (!playing && source->isPaused()) got += " (paused)";
    return failure(expected, got);
}

}  // namespace tools
