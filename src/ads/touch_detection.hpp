#pragma once
// Touches on 3D objects: each touch that begins is cast through every enabled camera (10 world
// units, triggers not hit), every hit object's name goes to the button-rule dispatcher, and the
// touch is reported on the test panel with the names it hit (one per camera that hit). Keys:
// P reports the cameras in use, L closes the test panel.
//
// Single instance, kept across scene loads; a later one destroys its own object.

#include "platform/scene/component_class.hpp"

namespace ads {

class TouchDetection : public platform::Component {
public:
    static platform::ComponentRef<TouchDetection> instance;

    static void describe(platform::ClassBuilder<TouchDetection>& c);

    /// Logs each enabled camera's name and shows them on the test panel.
    void test();

    /// Touch reports shown so far.
    [[nodiscard]] int reports() const { return n; }

    void onCreated() override;
    void frameStep() override;

private:
    int n = 0;
};

}  // namespace ads
