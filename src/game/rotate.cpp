/*
 * Turns the object each frame by speed times the frame's seconds: 90 degrees per second over 0.02
 * s gives 1.8 degrees.
 */
#include "game/rotate.hpp"

#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace game {

void Rotate::describe(platform::ClassBuilder<Rotate>& c) {
    c.name("Rotate").field<&Rotate::speed>("speed");
}

void Rotate::frameStep() {
    const float degrees = speed * static_cast<float>(runtime().time().deltaTime);
    transform().rotateLocal(glm::vec3(0.0f, degrees, 0.0f));
}

}  // namespace game
