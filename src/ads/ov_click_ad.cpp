/*
 * Forwards a host method name chosen by the caller, without arguments, and supplies its own suffix
 * for the line logged when the host lacks that method.
 */
#include "ads/ov_click_ad.hpp"

#include "platform/scene/runtime.hpp"
#include "platform/services/native_host.hpp"

namespace ads {

void OV_ClickAD::describe(platform::ClassBuilder<OV_ClickAD>& c) {
    c.name("OV_ClickAD").staticMethod<&OV_ClickAD::ShowAD>("ShowAD");
}

void OV_ClickAD::ShowAD(std::string_view ADName) {
    platform::callHost(platform::Runtime::current(), platform::HostPolicy::Logged, ADName, {}, std::string_view("没有实现。"));
}

}  // namespace ads
