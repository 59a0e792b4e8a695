#pragma once
// Plays a sound the moment something with one of `tags` arrives: a collider whose object carries
// the tag entering this object's trigger, or a body whose object carries it hitting this object.
// Scenes use it for sounds that belong to a physical moment (a fall into a failure zone) rather
// than to a panel that shows later. Each arrival plays the sound from its start.

#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/object_ref.hpp"

namespace platform {

class ContactSound final : public Component {
public:
    static void describe(ClassBuilder<ContactSound>& c);

    /// The source played; empty: the one on this object.
    ComponentRef<AudioSource> sound;
    /// Tags that sound; empty: every arrival does.
    std::vector<std::string> tags;

    void onTriggerEntered(Collider& other) override;
    void onCollisionEntered(const Collision& collision) override;

private:
    void arrived(const SceneObject& other);
};

}  // namespace platform
