#pragma once
// The driving game's own ad requests and the more-games control. Every request is a host call
// under the silent policy: a host that lacks the method, or no host at all, changes nothing for
// the caller and writes no log line.

#include "platform/scene/component_class.hpp"

namespace ads {

class MoreGame : public platform::Component {
public:
    static void describe(platform::ClassBuilder<MoreGame>& c);

    /// Each step of the vehicle carousel, forward and back.
    static void ShowADOnSelectCar();
    /// Arrival at the ending point, and the failure zone's fail sequence.
    static void ShowADOnFinish();

    /// The more-games page, asked for when the pointer goes down on the control (not on release).
    void onPointerPressed(const platform::PointerEvent& event) override;
};

}  // namespace ads
