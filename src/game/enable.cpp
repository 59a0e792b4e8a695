/*
 * Activates the target of obj once, at component start; a reference that resolves to nothing is
 * skipped without a log line.
 */
#include "game/enable.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"

namespace game {

void enable::describe(platform::ClassBuilder<enable>& c) {
    c.name("enable").needs(platform::ClassNeed::reference("obj")).field<&enable::obj>("obj");
}

void enable::onStarted() {
    if (platform::SceneObject* o = obj.get()) o->setActive(true);
}

}  // namespace game
