#pragma once
// Helpers for the interface tests: layers and elements placed by their on-screen rectangle, and
// a component that records pointer presses and clicks into the shared notice list.

#include <string>

#include "platform/physics/camera.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "test_world.hpp"

namespace cargo_test {

/// Notes "<object>.pressed" for each pointer press it receives.
class PressRecorder : public platform::Component {
public:
    static void describe(platform::ClassBuilder<PressRecorder>& c) { c.name("PressRecorder"); }
    void onPointerPressed(const platform::PointerEvent&) override {
        notices().push_back(object().name() + ".pressed");
    }
};

/// A layer at one pixel per unit (constant size) covering the screen.
inline platform::InterfaceLayer& makeLayer(platform::Runtime& rt, const std::string& name, int drawOrder) {
    platform::SceneObject& o = rt.createObject(name);
    o.addComponent<platform::RectLayout>();
    auto& layer = o.addComponent<platform::InterfaceLayer>();
    layer.setDrawOrder(drawOrder);
    return layer;
}

/// An element whose rectangle is `size` pixels at `topLeft` pixels from its parent's top-left
/// corner (on a layer of one pixel per unit), with a press-target image.
inline platform::SceneObject& makeElement(platform::Runtime& rt, platform::SceneObject& parent, const std::string& name,
                                          glm::vec2 topLeft, glm::vec2 size) {
    platform::SceneObject& o = rt.createObject(name, &parent);
    auto& r = o.addComponent<platform::RectLayout>();
    r.anchorMin = r.anchorMax = glm::vec2(0.0f, 1.0f);
    r.pivot = glm::vec2(0.0f, 1.0f);
    r.anchoredPosition = glm::vec2(topLeft.x, -topLeft.y);
    r.sizeDelta = size;
    o.addComponent<platform::Image>();
    return o;
}

/// A button element whose clicks note "<object>.click" and whose presses note "<object>.pressed".
inline platform::Button& makeButton(platform::Runtime& rt, platform::SceneObject& parent, const std::string& name,
                                    glm::vec2 topLeft, glm::vec2 size) {
    platform::SceneObject& o = makeElement(rt, parent, name, topLeft, size);
    o.addComponent<PressRecorder>();
    auto& b = o.addComponent<platform::Button>();
    b.addClickListener([name] { notices().push_back(name + ".click"); });
    return b;
}

}  // namespace cargo_test
