#pragma once
// Water that moves: the object bobs gently up and down about where the scene put it, and its
// children (ripples, foam, floating leaves) drift along `flow`, each one growing in, crossing
// `flowLength` metres and shrinking out before it starts over, so no ripple pops.
//
// Ripples are gathered when the component starts, each keeping the place and scale the scene
// gave it as the middle of its drift; they are spread along the drift from their order. Scaled
// time: a paused game holds the water. Allocates nothing per frame.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.hpp"
#include "platform/scene/component_class.hpp"

namespace platform {

class WaterMotion final : public Component {
public:
    static void describe(ClassBuilder<WaterMotion>& c);

    float bobHeight = 0.05f;   ///< metres either way
    float bobSeconds = 4.0f;   ///< one bob, up and down
    glm::vec3 flow{1.0f, 0.0f, 0.0f};  ///< the ripples' drift, in the object's local axes
    float flowSpeed = 0.6f;    ///< metres per second
    float flowLength = 4.0f;   ///< metres a ripple drifts before it starts over

    [[nodiscard]] std::size_t rippleCount() const { return ripples_.size(); }

    void onStarted() override;
    void frameStep() override;

private:
    struct Ripple {
        ObjectHandle object;
        glm::vec3 middle{0.0f};
        glm::vec3 scale{1.0f};
        float offset = 0.0f;  ///< 0..1, its start along the drift
    };
    std::vector<Ripple> ripples_;
    glm::vec3 rest_{0.0f};  ///< the object's local position as the scene placed it
    float time_ = 0.0f;
};

}  // namespace platform
