#pragma once
// A click sound for interface controls: plays an audio source each time one of the buttons it
// serves is clicked or one of its toggles changes (the moments the control acts).
//
// Which controls: those on the objects of `roots` and below them, inactive ones included; with
// `roots` empty, every button and toggle of the scene this component belongs to. They are
// gathered when the component starts, so place it in the scene with the interface it serves
// (an interface layer's object is a good home). Controls added later are not served. Each
// control is hooked once, however often the component is enabled; while the component is
// disabled or gone its controls stay quiet.
//
// The sound plays from its start at each click, so quick clicks restart it rather than pile up.

#include <unordered_set>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/core/handle.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/object_ref.hpp"

namespace platform {

class PressSound final : public Component {
public:
    static void describe(ClassBuilder<PressSound>& c);

    /// The source played; empty: the one on this object.
    ComponentRef<AudioSource> sound;
    /// Whose controls (each object and everything below it); empty: the whole scene.
    std::vector<ObjectRef> roots;

    /// How many buttons and toggles it serves.
    [[nodiscard]] std::size_t servedCount() const { return hooked_.size(); }
    /// Plays the sound now, as a click of a served control does.
    void play();

    void onStarted() override;

private:
    void hookTree(SceneObject& root);
    void hook(SceneObject& object);

    std::unordered_set<ComponentHandle> hooked_;
};

}  // namespace platform
