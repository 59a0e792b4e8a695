#pragma once
// Two ad requests for scene controls, each after a console banner. A failed host call goes on
// to the control that asked (propagating policy), which logs it as its own error.

#include "platform/scene/component_class.hpp"

namespace ads {

class ADMannager : public platform::Component {
public:
    static void describe(platform::ClassBuilder<ADMannager>& c);

    /// Host call "ShowAD".
    void ShowAD();
    /// Host call "ShowADOnPlay".
    void ShowADOnPlay();
};

}  // namespace ads
