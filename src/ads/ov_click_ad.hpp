#pragma once
// A control marker whose presses ask for nothing, and a host call helper that nothing in the
// game calls: ShowAD(ADName) logs "接口：" + ADName + "没有实现。" when the host lacks it.

#include <string_view>

#include "platform/scene/component_class.hpp"

namespace ads {

class OV_ClickAD : public platform::Component {
public:
    static void describe(platform::ClassBuilder<OV_ClickAD>& c);

    static void ShowAD(std::string_view ADName);
    void onPointerPressed(const platform::PointerEvent& event) override { (void)event; }
};

}  // namespace ads
