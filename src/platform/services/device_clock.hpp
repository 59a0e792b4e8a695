#pragma once
// Device clocks: the system's local time, and a scripted clock for tests and play-tests that
// is set to a date and time and then runs on with the runtime's real time. Also the calendar
// arithmetic both rely on (proleptic Gregorian calendar, no time zones).

#include <cstdint>
#include <string_view>

#include "platform/core/time.hpp"
#include "platform/services/device_services.hpp"

namespace platform {

/// "Sunday" for 0 ... "Saturday" for 6, never localised; other values are taken modulo 7.
[[nodiscard]] std::string_view weekdayName(int weekday);
/// 0 = Sunday ... 6 = Saturday for a date of the Gregorian calendar (month and day normalised).
[[nodiscard]] int weekdayOf(int year, int month, int day);
/// Days of the month, leap years included (29 for February 2024, 28 for February 2100).
[[nodiscard]] int daysInMonth(int year, int month);

/// Carries every field into the next larger one, in both directions: second 60 becomes the next
/// minute, day 32 of January the 1st of February, month 13 January of the next year, second -1
/// the last second of the day before. The weekday is computed from the resulting date; the
/// weekday given is ignored.
[[nodiscard]] LocalDateTime normalised(LocalDateTime t);
/// `t` moved by `seconds` (negative goes back), normalised.
[[nodiscard]] LocalDateTime addSeconds(LocalDateTime t, std::int64_t seconds);

/// The device's local date and time (the system time zone, daylight saving included).
class SystemClock final : public DeviceClock {
public:
    [[nodiscard]] LocalDateTime now() const override;
};

/// A clock that reads the time it was set to, plus the real seconds the runtime it follows has
/// run since (whole seconds; frame durations are summed with a small tolerance, so 60 frames of
/// 1/60 s are one second). Real time, not scaled time: pausing the game does not stop it. A
/// runtime that has the clock among its services follows it from then on (followTime).
class ScriptedClock final : public DeviceClock {
public:
    /// Starts at 1 January 2026, 00:00:00.
    ScriptedClock();
    explicit ScriptedClock(const LocalDateTime& start);

    /// Counts on with `time` (a runtime's frame time, which must outlive the following), or
    /// with nothing when null: the clock then reads what it read last. The reading is kept
    /// across the change, fractions of a second included.
    void followTime(const FrameTime* time) override;
    void releaseTime(const FrameTime* time) override {
        if (time == time_) followTime(nullptr);
    }

    /// The clock now reads `t` (normalised, weekday computed) and runs on from here.
    void set(const LocalDateTime& t);
    /// Moves the clock by `seconds` without waiting for them.
    void advance(std::int64_t seconds);
    /// While it follows no runtime, or when real time reads less than the anchor, the clock reads
    /// the time it was set to.
    [[nodiscard]] LocalDateTime now() const override;

private:
    [[nodiscard]] double realTimeNow() const;
    [[nodiscard]] std::int64_t elapsedSeconds() const;

    LocalDateTime base_;
    const FrameTime* time_ = nullptr;  ///< the followed runtime's frame time
    double anchorRealTime_ = 0.0;  ///< real time, seconds, at which base_ was read
};

}  // namespace platform
