#pragma once
// Pop-out panels built in code for the tests: a layer, a panel rectangle anchored at the layer's
// left edge (pivot on that edge unless given) and a caption label.

#include <glm/glm.hpp>

#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"

namespace cargo_test {

struct PanelParts {
    platform::SceneObject* object = nullptr;
    platform::RectLayout* rect = nullptr;
    platform::TextLabel* caption = nullptr;
};

/// A panel object of `size` units under a fresh layer; add the panel component to `object`.
inline PanelParts makePanelObject(platform::Runtime& rt, glm::vec2 size,
                                  glm::vec2 pivot = {0.0f, 0.5f}) {
    platform::SceneObject& layer = rt.createObject("Layer");
    layer.addComponent<platform::RectLayout>();
    layer.addComponent<platform::InterfaceLayer>();
    platform::SceneObject& o = rt.createObject("Panel", &layer);
    auto& r = o.addComponent<platform::RectLayout>();
    r.anchorMin = r.anchorMax = glm::vec2(0.0f, 0.5f);
    r.pivot = pivot;
    r.sizeDelta = size;
    platform::SceneObject& button = rt.createObject("ToggleCaption", &layer);
    auto& caption = button.addComponent<platform::TextLabel>();
    caption.text = "as placed";
    return {&o, &r, &caption};
}

}  // namespace cargo_test
