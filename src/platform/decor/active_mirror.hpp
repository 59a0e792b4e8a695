#pragma once
// Shows objects exactly while another object is shown: every frame, each of `targets` takes as
// its own active flag whether `source` is active in the hierarchy. Decorations that belong to one
// level of a scene (placed outside the level's own objects) come and go with it this way.
//
// It sits on an object that stays active (not on a target). A source that is gone hides the
// targets. It changes a target's flag only when it differs, so a steady frame costs a few
// comparisons and allocates nothing.

#include <vector>

#include "platform/scene/component_class.hpp"
#include "platform/scene/object_ref.hpp"

namespace platform {

class ActiveMirror final : public Component {
public:
    static void describe(ClassBuilder<ActiveMirror>& c);

    ObjectRef source;
    std::vector<ObjectRef> targets;

    void onStarted() override { frameStep(); }
    void frameStep() override;
};

}  // namespace platform
