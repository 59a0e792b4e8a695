#pragma once
// The minors' play-time limiter. When it starts it asks the host for the real-name check
// ("RealName"); the host answers by running notRealName or notAdult on the limiter's object.
// A player without registration gets notRealNamePanel at once. A minor may play on Fridays,
// Saturdays and Sundays, 1 to 8 October and 1 January, from 20:00:00 to 20:59:59 device time;
// while a minor plays, notAdult runs again every 60 s of scaled time (a time scale of 0 holds
// the check), and the first check outside that hour shows notAdultPanel. The limiter never quits
// by itself: the panels' exit control is bound to UnityExit. For a registered adult the host
// runs neither method and the limiter stays idle.
//
// Every decision reads the device clock afresh; nothing is stored. The first limiter created
// becomes Instance and survives scene loads; a later one destroys its whole object.

#include <string_view>

#include "platform/scene/component_class.hpp"

namespace compliance {

class Anti_addiction : public platform::Component {
public:
    /// The single registered limiter; empty at process start (reset with each runtime).
    static platform::ComponentRef<Anti_addiction> Instance;

    /// Inactive until shown; shown for a player without real-name registration.
    platform::ObjectRef notRealNamePanel;
    /// Inactive until shown; shown for a minor outside the permitted days and hour.
    platform::ObjectRef notAdultPanel;

    static void describe(platform::ClassBuilder<Anti_addiction>& c);

    void onCreated() override;
    /// Logs the hour and the weekday name, then asks the host for "RealName" (silent policy).
    void onStarted() override;

    /// The host's answer for an unregistered player; any value sent with it is ignored.
    void notRealName(std::string_view ignoredValue = {});
    /// The host's answer for a minor, and the minute re-check; any value is ignored.
    void notAdult(std::string_view ignoredValue = {});
    /// Friday, Saturday, Sunday, 1–8 October or 1 January today (logs the day and the date).
    bool isHoliday();
    /// The hour is 20 now (logs the time and the verdict).
    bool isGameTime();
    /// Asks the host to quit ("UnityExit", silent policy).
    void UnityExit();

private:
    friend struct AntiAddictionAccess;  // lets the tests run the sequence below

    /// Waits 60 s of real time, then runs notAdult once. Nothing in the game starts it.
    platform::Sequence isGameTimeInvoke();

    /// Activates the panel, or logs an error naming the field when the scene left it empty.
    void show(const platform::ObjectRef& panel, std::string_view field);
};

}  // namespace compliance
