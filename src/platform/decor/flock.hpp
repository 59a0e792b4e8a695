#pragma once
// A small flock of birds circling round their flock's object. Each child of the object is a
// bird: it flies round the centre on a circle whose radius and height wander slowly, facing the
// way it flies (+Z forward), and the bird's children named "Wing..." flap: their span (local X
// scale) beats between full and (1 - flapDepth) of what the scene gave them.
//
// The birds are gathered when the component starts (children added later do not fly). They
// spread round the circle from their order, each with its own pace and phase, so the flock does
// not fly in lock-step. Scaled time: a paused game holds them. Allocates nothing per frame.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.hpp"
#include "platform/scene/component_class.hpp"

namespace platform {

class Flock final : public Component {
public:
    static void describe(ClassBuilder<Flock>& c);

    float radius = 6.0f;         ///< metres from the centre
    float radiusWander = 1.5f;   ///< metres the radius swings either way
    float heightWander = 1.0f;   ///< metres up and down
    float degreesPerSecond = 25.0f;  ///< round the centre; negative flies the other way
    /// Share of the circle the flock spreads over (0: all together, 1: evenly round it).
    float spread = 0.3f;
    float flapsPerSecond = 3.0f;
    float flapDepth = 0.6f;      ///< 0..1
    int seed = 1;                ///< varies each bird's pace and phase

    [[nodiscard]] std::size_t birdCount() const { return birds_.size(); }

    void onStarted() override;
    void frameStep() override;

private:
    struct Bird {
        ObjectHandle bird;
        ObjectHandle wings[2];
        glm::vec3 wingScale[2]{glm::vec3(1.0f), glm::vec3(1.0f)};
        float angle = 0.0f;   ///< radians round the centre
        float pace = 1.0f;    ///< times degreesPerSecond
        float phase = 0.0f;   ///< radians, for wander and flapping
    };
    std::vector<Bird> birds_;
    float time_ = 0.0f;
};

}  // namespace platform
