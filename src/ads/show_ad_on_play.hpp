#pragma once
// When it starts, gives every button and toggle of the loaded scenes (inactive ones too) a
// listener asking for the play ad while this component lives; a toggle asks on every change,
// on or off. The visit happens once: controls made later get nothing.

#include "platform/scene/component_class.hpp"

namespace ads {

class ShowADOnPlay : public platform::Component {
public:
    static void describe(platform::ClassBuilder<ShowADOnPlay>& c);
    void onStarted() override;
    /// Zeroes the placement and names the object "ShowADOnPlay".
    void editorReset() override;
};

}  // namespace ads
