/*
 * Copies the source's hierarchy-wide active state onto each target's own flag, keeping nothing
 * between frames, so a changed reference takes effect on the next pass.
 */
#include "platform/decor/active_mirror.hpp"

#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {

void ActiveMirror::describe(ClassBuilder<ActiveMirror>& c) {
    c.name("ActiveMirror")
        .field<&ActiveMirror::source>("source")
        .field<&ActiveMirror::targets>("targets")
        .needs(ClassNeed::reference("source"));
}

void ActiveMirror::frameStep() {
    const SceneObject* s = source.get();
    const bool shown = s && s->activeInHierarchy();
    // A dead reference is skipped, and so is this object if listed, so the mirror cannot switch
    // itself off.
    for (const ObjectRef& t : targets)
        if (SceneObject* o = t.get(); o && o != &object() && o->activeSelf() != shown) o->setActive(shown);
}

}  // namespace platform
