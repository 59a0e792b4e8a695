/*
 * Puts two fixed ad requests within reach of scene bindings. Both methods write their banner to
 * the log before calling the host, so the request stays on record even when the call fails and the
 * error travels on to the control.
 */
#include "ads/ad_mannager.hpp"

#include "platform/services/native_host.hpp"
#include "platform/scene/runtime.hpp"

namespace ads {

void ADMannager::describe(platform::ClassBuilder<ADMannager>& c) {
    c.name("ADMannager")
        .method<&ADMannager::ShowAD>("ShowAD")
        .method<&ADMannager::ShowADOnPlay>("ShowADOnPlay");
}

void ADMannager::ShowAD() {
    runtime().log().info(
        "---------------------------------------ShowAD---------------------------------------");
    platform::callHost(runtime(), platform::HostPolicy::Propagating, "ShowAD");
}

void ADMannager::ShowADOnPlay() {
    runtime().log().info(
        "---------------------------------------ShowADOnPlay--------------------------------------"
        "-");
    platform::callHost(runtime(), platform::HostPolicy::Propagating, "ShowADOnPlay");
}

}  // namespace ads
