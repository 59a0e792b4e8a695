/*
 * Starts the hide timer from onEnabled rather than at component start, so a picture shown again
 * gets its full wait again. ThisSelf is resolved only after the wait, and a target gone by then is
 * skipped.
 */
#include "game/loading_image_contraller.hpp"

#include "platform/scene/class_needs.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace game {

void LoadingImageContraller::describe(platform::ClassBuilder<LoadingImageContraller>& c) {
    c.name("LoadingImageContraller")
        .needs(platform::ClassNeed::reference("ThisSelf"))
        .field<&LoadingImageContraller::ThisSelf>("ThisSelf");
}

void LoadingImageContraller::onEnabled() {
    runtime().log().info("读取界面开启。");
    startSequence("Countdown", Countdown());
}

platform::Sequence LoadingImageContraller::Countdown() {
    runtime().log().info("协程开启");
    co_await platform::waitSeconds(3.0);
    runtime().log().info("协程关闭");
    if (platform::SceneObject* o = ThisSelf.get()) o->setActive(false);
}

}  // namespace game
