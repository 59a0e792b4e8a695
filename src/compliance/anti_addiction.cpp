/*
 * Decides from the device clock whether a minor may go on playing, and shows a panel when not.
 * onStarted sends the request to the host; the answer comes back as a call to notRealName or
 * notAdult. notAdult asks isHoliday and isGameTime and, while both agree, schedules itself again,
 * so the checks form a chain that ends with the first refusal.
 */
#include "compliance/anti_addiction.hpp"

#include <string>

#include "platform/services/device_clock.hpp"
#include "platform/services/native_host.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace compliance {

using platform::HostPolicy;

platform::ComponentRef<Anti_addiction> Anti_addiction::Instance;

namespace {
/// Seconds of scaled time between two checks of a playing minor.
constexpr double kRecheckSeconds = 60.0;
constexpr int kPermittedHour = 20;
}  // namespace

// notAdult is also named as a string in the invoke call below, so a rename must reach both places.
// Clearing Instance keeps the next runtime's first limiter from being taken for a duplicate.
void Anti_addiction::describe(platform::ClassBuilder<Anti_addiction>& c) {
    c.name("Anti_addiction")
        .field<&Anti_addiction::notRealNamePanel>("notRealNamePanel")
        .field<&Anti_addiction::notAdultPanel>("notAdultPanel")
        .method<&Anti_addiction::notRealName>("notRealName")
        .method<&Anti_addiction::notAdult>("notAdult")
        .method<&Anti_addiction::isHoliday>("isHoliday")
        .method<&Anti_addiction::isGameTime>("isGameTime")
        .method<&Anti_addiction::UnityExit>("UnityExit")
        .classField<&Anti_addiction::Instance>("Instance")
        .resetStatics([] { Instance.reset(); });
}

void Anti_addiction::onCreated() {
    if (!Instance) {
        Instance = this;
        // Keeps the whole object, so the scheduled check and the host's target outlast a scene
        // change.
        runtime().keepAcrossLoads(object());
    } else {
        runtime().destroy(object());
    }
}

void Anti_addiction::onStarted() {
    platform::Log& log = runtime().log();
    log.info(std::to_string(runtime().clock().now().hour));
    log.info(std::string(platform::weekdayName(runtime().clock().now().weekday)));
    platform::callHost(runtime(), HostPolicy::Silent, "RealName");
}

void Anti_addiction::notRealName(std::string_view) {
    runtime().log().info("未实名认证，游戏将退出");
    show(notRealNamePanel, "notRealNamePanel");
}

void Anti_addiction::notAdult(std::string_view) {
    runtime().log().info("用户为未成年人，检测是否为未成年人游戏时间");
    // The day is tested first, so on other days isGameTime does not run and logs nothing. With
    // time scale 1, a check on a Friday at 20:59:30 passes and the next one, at 21:00:30, shows
    // the panel.
    if (isHoliday() && isGameTime()) {
        // Scaled time on purpose: while the game stands still (time scale 0) no check runs.
        invoke("notAdult", kRecheckSeconds);
        return;
    }
    // Nothing is scheduled on this path, so checking stops until the host calls notAdult again.
    runtime().log().info("非未成年人游玩时间段，游戏将退出");
    show(notAdultPanel, "notAdultPanel");
}

bool Anti_addiction::isHoliday() {
    platform::Log& log = runtime().log();
    const platform::DeviceClock& clock = runtime().clock();
    log.info(std::to_string(clock.now().day));
    const std::string_view weekday = platform::weekdayName(clock.now().weekday);
    const platform::LocalDateTime date = clock.now();
    log.info("month:" + std::to_string(date.month) + "days:" + std::to_string(date.day));
    // The weekday decides before the date: a Friday in any month returns true here. A Wednesday 8
    // October passes by the October rule below, while Thursday 9 October fails it.
    if (weekday == "Friday" || weekday == "Saturday" || weekday == "Sunday") return true;
    if (date.month == 10) return date.day >= 1 && date.day <= 8;
    if (date.month == 1) return date.day == 1;
    return false;
}

bool Anti_addiction::isGameTime() {
    platform::Log& log = runtime().log();
    const platform::DeviceClock& clock = runtime().clock();
    // Each part of the time line is its own reading, as the device is asked for it.
    const int hour = clock.now().hour;
    const int minute = clock.now().minute;
    const int second = clock.now().second;
    log.info("当前时间为：" + std::to_string(hour) + "h" + std::to_string(minute) + "m" +
             std::to_string(second) + "s");
    // The verdict takes a reading of its own and does not use the hour logged above.
    if (clock.now().hour == kPermittedHour) {
        log.info("未成年人游玩时间段");
        return true;
    }
    log.info("非未成年人游玩时间段");
    return false;
}

void Anti_addiction::UnityExit() {
    platform::callHost(runtime(), HostPolicy::Silent, "UnityExit");
}

platform::Sequence Anti_addiction::isGameTimeInvoke() {
    // Real time, unlike the invoke in notAdult, so this wait also runs out while the time scale is
    // 0.
    co_await platform::waitRealSeconds(kRecheckSeconds);
    notAdult();
}

void Anti_addiction::show(const platform::ObjectRef& panel, std::string_view field) {
    // An empty reference and one whose object is gone both give null here and end in the log line
    // below.
    if (platform::SceneObject* target = panel.get()) {
        target->setActive(true);
        return;
    }
    runtime().log().error("Anti_addiction on \"" + object().name() + "\": " + std::string(field) +
                          " is not assigned (or its object is gone); nothing to show");
}

}  // namespace compliance
