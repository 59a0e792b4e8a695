#pragma once
// Particles made of the object's children: a fixed pool, placed in the scene file (small shapes
// in a few colours), that this component throws, lets fall and spins. Each particle starts at a
// random point of the `area` box round the object's origin with the `velocity` plus a random
// part of `spread` on each axis, falls under `gravity`, turns at `spinDegrees` per second and,
// after `lifetime` seconds, starts again (repeat) or stays hidden until the next enabling (a
// single burst). With `shrink` a particle shrinks to nothing over its life. All in the object's
// local axes, so the particles move with their object.
//
// Following: with `followTag` set, the object goes to the active object with that tag (plus
// `followOffset`, world metres) when it is enabled, and every frame too while `keepFollowing`.
//
// Each enabling starts afresh: a burst throws every particle at once; a repeating emitter
// starts its particles at scattered ages so it looks as if it had been running. The scatter is
// seeded (`seed`), so every run looks the same. Hidden particles have scale 0. Scaled time: a
// paused game holds them. Allocates nothing per frame.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.hpp"
#include "platform/decor/decor_random.hpp"
#include "platform/scene/component_class.hpp"

namespace platform {

class ParticleEmitter final : public Component {
public:
    static void describe(ClassBuilder<ParticleEmitter>& c);

    glm::vec3 area{0.0f};               ///< metres: the box particles start in
    glm::vec3 velocity{0.0f, 5.0f, 0.0f};  ///< metres per second at the start
    glm::vec3 spread{1.0f, 1.0f, 1.0f};    ///< random part of the velocity, either way per axis
    float gravity = 9.81f;              ///< metres per second squared, downwards (local -Y)
    float lifetime = 1.5f;              ///< seconds
    bool repeat = true;
    bool shrink = false;
    float spinDegrees = 0.0f;           ///< degrees per second, about a per-particle axis
    std::string followTag;
    glm::vec3 followOffset{0.0f};
    bool keepFollowing = false;
    int seed = 1;

    [[nodiscard]] std::size_t particleCount() const { return particles_.size(); }

    void onStarted() override;
    void onEnabled() override;
    void frameStep() override;

private:
    struct Particle {
        ObjectHandle object;
        glm::vec3 scale{1.0f};     ///< as the scene gave it
        glm::vec3 start{0.0f};
        glm::vec3 speed{0.0f};
        glm::vec3 axis{0.0f, 1.0f, 0.0f};
        float age = 0.0f;
        bool alive = false;
    };
    void gather();
    void restart();
    void launch(Particle& p, float age);
    void place(Particle& p);
    void follow();

    std::vector<Particle> particles_;
    ObjectHandle target_;  ///< the object followed, while it stays active with the tag
    bool gathered_ = false;
    decor::Scatter scatter_{1};
};

}  // namespace platform
