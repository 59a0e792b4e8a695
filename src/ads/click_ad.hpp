#pragma once
// An ad on the presses of a control: every 弹出广告的点击次数+1-th pointer press asks the host for
// the ad named by `_adtype`, as a direct host call without arguments (silent policy). The count
// lives in memory and starts at 0 with the component.

#include <span>

#include "platform/scene/component_class.hpp"

namespace ads {

/// The host ad a ClickAD asks for; the value's name is the host method name. These are direct
/// calls: ShowTestTable sends "ShowTestTable" and ShowOV the single call "ShowOV".
enum class ADClass : int {
    ShowTestNative = 0,
    ShowTestTable = 1,
    ShowADOnPlay = 2,
    ShowADOnAnyWhere = 3,
    ShowOPPO = 4,
    ShowVIVO = 5,
    ShowOV = 6,
};
std::span<const platform::EnumEntry> enumEntries(ADClass);
/// The host method of the value; empty for a value outside the enumeration.
[[nodiscard]] std::string_view nameOf(ADClass type);

class ClickAD : public platform::Component {
public:
    ADClass _adtype = ADClass::ShowADOnAnyWhere;
    /// Presses that show nothing before the one that asks for the ad.
    int 弹出广告的点击次数 = 0;

    static void describe(platform::ClassBuilder<ClickAD>& c);

    /// The host call of `_adtype`.
    void ShowAD();
    void onPointerPressed(const platform::PointerEvent& event) override;

    [[nodiscard]] int clickTime() const { return ClickTime; }

private:
    int ClickTime = 0;  ///< presses since the last ad
};

}  // namespace ads
