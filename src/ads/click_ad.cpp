/*
 * Counts presses on a control and asks the host for an ad once the count passes the threshold. The
 * ad kind is held as an enumeration value, and the table below turns it into the host method name
 * at the moment of the request.
 */
#include "ads/click_ad.hpp"

#include <array>
#include <limits>

#include "platform/services/native_host.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace ads {

namespace {
constexpr std::array<platform::EnumEntry, 7> kADClasses = {{
    {0, "ShowTestNative"},
    {1, "ShowTestTable"},
    {2, "ShowADOnPlay"},
    {3, "ShowADOnAnyWhere"},
    {4, "ShowOPPO"},
    {5, "ShowVIVO"},
    {6, "ShowOV"},
}};
}  // namespace

std::span<const platform::EnumEntry> enumEntries(ADClass) {
    return kADClasses;
}

// Searches by value and not by index, so the order of the table is free. A value without an entry,
// such as 7, gives an empty view, which ShowAD tests for.
std::string_view nameOf(ADClass type) {
    for (const platform::EnumEntry& e : kADClasses)
        if (e.value == static_cast<int>(type)) return e.name;
    return {};
}

void ClickAD::describe(platform::ClassBuilder<ClickAD>& c) {
    c.name("ClickAD")
        .field<&ClickAD::_adtype>("_adtype")
        .field<&ClickAD::弹出广告的点击次数>("弹出广告的点击次数")
        .method<&ClickAD::ShowAD>("ShowAD");
}

void ClickAD::onPointerPressed(const platform::PointerEvent& event) {
    (void)event;
    if (ClickTime < std::numeric_limits<int>::max())
        ++ClickTime;  // a threshold at the limit never asks
    // With a threshold of 2, presses one and two only raise the count; the third makes it 3, which
    // passes. A threshold of 0 or less asks on every press.
    if (ClickTime > 弹出广告的点击次数) {
        // Reset ahead of the request, so the count starts over whatever becomes of the call.
        ClickTime = 0;
        ShowAD();
    }
}

void ClickAD::ShowAD() {
    const std::string_view method = nameOf(_adtype);
    if (method.empty()) {
        // Only code can store such a value (scene files are checked against the names).
        runtime().log().error("ClickAD on \"" + object().name() + "\": no ad kind " +
                              std::to_string(static_cast<int>(_adtype)));
        return;
    }
    platform::callHost(runtime(), platform::HostPolicy::Silent, method);
}

}  // namespace ads
