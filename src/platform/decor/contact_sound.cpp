/*
 * Brings trigger and collision arrivals together in one tag test, then plays the chosen audio
 * source.
 */
#include "platform/decor/contact_sound.hpp"

#include <algorithm>

#include "platform/physics/physics_collider.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {

void ContactSound::describe(ClassBuilder<ContactSound>& c) {
    c.name("ContactSound")
        .field<&ContactSound::sound>("sound")
        .field<&ContactSound::tags>("tags");
}

void ContactSound::onTriggerEntered(Collider& other) {
    arrived(other.object());
}

void ContactSound::onCollisionEntered(const Collision& collision) {
    if (collision.object) arrived(*collision.object);
}

void ContactSound::arrived(const SceneObject& other) {
    if (!tags.empty() && std::find(tags.begin(), tags.end(), other.tag()) == tags.end()) return;
    // The source named in the scene wins; without one, this object's own is looked up at each
    // arrival, and with neither the arrival stays silent.
    AudioSource* s = sound.get();
    if (!s) s = object().getComponent<AudioSource>();
    if (s) s->play();
}

}  // namespace platform
