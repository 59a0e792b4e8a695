/*
 * Recurses through the children, testing each child's active flag before descending rather than on
 * entry, which is why the starting object may itself be inactive.
 */
#include "compliance/first_text_label.hpp"

namespace compliance {

platform::TextLabel* firstTextOnObjectOrActiveChildren(const platform::SceneObject& object) {
    if (platform::TextLabel* own = object.getComponent<platform::TextLabel>()) return own;
    for (const platform::SceneObject* child : object.children()) {
        if (!child->activeSelf()) continue;
        if (platform::TextLabel* found = firstTextOnObjectOrActiveChildren(*child)) return found;
    }
    return nullptr;
}

}  // namespace compliance
