#pragma once
// Spins its object about its own vertical axis; stands still while the time scale is 0.

#include "platform/scene/component_class.hpp"

namespace game {

class Rotate : public platform::Component {
public:
    float speed = 0.0f;  ///< degrees per second of scaled time; negative turns the other way

    static void describe(platform::ClassBuilder<Rotate>& c);
    void frameStep() override;
};

}  // namespace game
