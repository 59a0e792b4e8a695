/*
 * Sends fixed method names to the host without reporting a failure. The static operations have no
 * component to ask and so rely on a current runtime, while the press handler uses the runtime of
 * its own component.
 */
#include "ads/more_game.hpp"

#include "platform/scene/runtime.hpp"
#include "platform/services/native_host.hpp"

namespace ads {

void MoreGame::describe(platform::ClassBuilder<MoreGame>& c) {
    c.name("MoreGame")
        .staticMethod<&MoreGame::ShowADOnSelectCar>("ShowADOnSelectCar")
        .staticMethod<&MoreGame::ShowADOnFinish>("ShowADOnFinish");
}

void MoreGame::ShowADOnSelectCar() {
    platform::callHost(platform::Runtime::current(), platform::HostPolicy::Silent, "ShowADOnSelectCar");
}

void MoreGame::ShowADOnFinish() {
    platform::callHost(platform::Runtime::current(), platform::HostPolicy::Silent, "ShowADOnFinish");
}

void MoreGame::onPointerPressed(const platform::PointerEvent& event) {
    (void)event;
    platform::callHost(runtime(), platform::HostPolicy::Silent, "MoreGame");
}

}  // namespace ads
