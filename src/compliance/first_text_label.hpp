#pragma once
// Finding the label an entry shows its text in.

#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_graphics.hpp"

namespace compliance {

/// The first text label on `object` itself, else on its children whose own active flag is set
/// (depth first, in sibling order; an inactive child hides its whole subtree). The object's own
/// flags play no part, so this also works on an object the editor holds inactive. nullptr when
/// there is none.
[[nodiscard]] platform::TextLabel* firstTextOnObjectOrActiveChildren(
    const platform::SceneObject& object);

}  // namespace compliance
