/*
 * Adds listeners to buttons and toggles once, at start, and plays an audio source from them.
 * onStarted picks the objects, hook attaches the listeners, and each listener reaches back through
 * a ComponentRef to play, which does nothing when it finds no source.
 */
#include "platform/ui/ui_press_sound.hpp"

#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_controls.hpp"

namespace platform {

void PressSound::describe(ClassBuilder<PressSound>& c) {
    c.name("PressSound")
        .field<&PressSound::sound>("sound")
        .field<&PressSound::roots>("roots")
        .method<&PressSound::play>("Play");
}

void PressSound::play() {
    AudioSource* s = sound.get();
    if (!s) s = object().getComponent<AudioSource>();
    if (s) s->play();
}

void PressSound::onStarted() {
    bool any = false;
    for (const ObjectRef& r : roots)
        if (SceneObject* o = r.get()) {
            hookTree(*o);
            any = true;
        }
    // Only an empty list means the whole scene. A list whose references all resolve to nothing
    // serves no controls.
    if (any || !roots.empty()) return;
    // The whole scene: collected first, hooked after, so the walk never sees lists change.
    std::vector<SceneObject*> mine;
    runtime().forEachObject([&](SceneObject& o, bool) {
        if (o.scene() == object().scene() && !o.pendingDestroy()) mine.push_back(&o);
    });
    for (SceneObject* o : mine) hook(*o);
}

void PressSound::hookTree(SceneObject& root) {
    std::vector<SceneObject*> tree;
    root.forEachInTree(true, [&](SceneObject& o) { tree.push_back(&o); });
    for (SceneObject* o : tree) hook(*o);
}

void PressSound::hook(SceneObject& o) {
    // The listeners hold a reference, not a bare pointer, because a control may outlive this
    // component.
    const ComponentRef<PressSound> self(this);
    const auto sounds = [self] {
        if (PressSound* p = self.get(); p && p->isActiveAndEnabled()) p->play();
    };
    // The insert fails for a control already hooked, as when one root lies below another, so a
    // click sounds once.
    for (Button* b : o.getComponents<Button>())
        if (hooked_.insert(b->handle()).second) b->addClickListener(sounds);
    for (Toggle* t : o.getComponents<Toggle>())
        if (hooked_.insert(t->handle()).second) t->addValueChangedListener([sounds](bool) { sounds(); });
}

}  // namespace platform
