#pragma once
// Shared transform helper of the framework's editor resets.

#include "platform/scene/component_class.hpp"
#include "platform/scene/transform.hpp"

namespace ads {

class QK_KuoZhan {
public:
    /// World position (0, 0, 0), world rotation angles (0, 0, 0), local scale (1, 1, 1).
    /// Returns the same transform, so a reset can go on with it.
    static platform::Transform& Zero(platform::Transform& t_transform);

    /// Its class-level operation; it places no component.
    static void describe(platform::ClassBuilder<QK_KuoZhan>& c);
};

}  // namespace ads
