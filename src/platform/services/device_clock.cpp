// Calendar arithmetic · the system clock · the scripted clock.

#include "platform/services/device_clock.hpp"

#include <array>
#include <cmath>
#include <ctime>


namespace platform {

namespace {

// Turns dates into a day number plus a second of the day and back, and builds two clocks on that.
// toDaysAndSeconds accepts fields of any size and fromDaysAndSeconds returns them in range, so
// normalising is one trip through both and adding seconds is the same trip with a sum in the
// middle. The scripted clock stores a base reading and the real time at which it held; now() adds
// the whole seconds run since. Whatever changes the base or the followed time has to keep that
// pair consistent.
constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds toward minus infinity, where C++ division rounds toward zero. For -1 / 86400 the quotient
// 0 is lowered to -1, so second -1 falls on the day before.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a valid Gregorian date, and back (the era-based method: 400-year
// eras of 146097 days, years counted from March so that the leap day ends the year).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as months 10 and 11 of the previous year. For 1970-01-01, y
    // becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so that the last day of a 4-, 100- or
    // 400-year cycle does not spill into the next year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0. Day 306 of such a year gives mp 10 and d 1, which is 1
    // January, and the last line then adds 1 to the year.
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

int weekdayFromDays(std::int64_t days) {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

/// Day number and second of day of a date and time with fields in any range.
void toDaysAndSeconds(const LocalDateTime& t, std::int64_t& days, std::int64_t& secondOfDay) {
    // Months carry into years before any day is counted, because daysFromCivil needs a month from
    // 1 to 12. Month 0 has index -1, which becomes month 12 of the year before.
    const std::int64_t monthIndex = static_cast<std::int64_t>(t.month) - 1;
    const std::int64_t year = t.year + floorDiv(monthIndex, 12);
    const int month = static_cast<int>(monthIndex - floorDiv(monthIndex, 12) * 12) + 1;
    const std::int64_t seconds = static_cast<std::int64_t>(t.hour) * 3600 +
                                 static_cast<std::int64_t>(t.minute) * 60 + t.second;
    // Counts from the first of the month and adds the day as a plain offset, so day 32 or day 0
    // runs into the neighbouring month.
    days = daysFromCivil(year, month, 1) + (static_cast<std::int64_t>(t.day) - 1) +
           floorDiv(seconds, kSecondsPerDay);
    secondOfDay = seconds - floorDiv(seconds, kSecondsPerDay) * kSecondsPerDay;
}

LocalDateTime fromDaysAndSeconds(std::int64_t days, std::int64_t secondOfDay) {
    LocalDateTime out;
    std::int64_t y = 0;
    civilFromDays(days, y, out.month, out.day);
    out.year = static_cast<int>(y);
    out.hour = static_cast<int>(secondOfDay / 3600);
    out.minute = static_cast<int>(secondOfDay / 60 % 60);
    out.second = static_cast<int>(secondOfDay % 60);
    out.weekday = weekdayFromDays(days);
    return out;
}

}  // namespace

// Calendar arithmetic
// ------------------------------------------------------------------------------

std::string_view weekdayName(int weekday) {
    static constexpr std::array<std::string_view, 7> names = {
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return names[static_cast<std::size_t>(((weekday % 7) + 7) % 7)];
}

int weekdayOf(int year, int month, int day) {
    LocalDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    return normalised(t).weekday;
}

int daysInMonth(int year, int month) {
    LocalDateTime first;
    first.year = year;
    first.month = month;
    first.day = 1;
    LocalDateTime next = first;
    // For December this is month 13, which toDaysAndSeconds carries into January of the next year.
    next.month += 1;
    std::int64_t a = 0, b = 0, s = 0;
    toDaysAndSeconds(first, a, s);
    toDaysAndSeconds(next, b, s);
    return static_cast<int>(b - a);
}

LocalDateTime normalised(LocalDateTime t) {
    std::int64_t days = 0, secondOfDay = 0;
    toDaysAndSeconds(t, days, secondOfDay);
    return fromDaysAndSeconds(days, secondOfDay);
}

LocalDateTime addSeconds(LocalDateTime t, std::int64_t seconds) {
    std::int64_t days = 0, secondOfDay = 0;
    toDaysAndSeconds(t, days, secondOfDay);
    // secondOfDay is already within one day, so 86399 plus 2 gives 86401: one day more and second
    // 1.
    const std::int64_t total = secondOfDay + seconds;
    return fromDaysAndSeconds(days + floorDiv(total, kSecondsPerDay),
                              total - floorDiv(total, kSecondsPerDay) * kSecondsPerDay);
}

// The system clock -------------------------------------------------------------------------------

LocalDateTime SystemClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    LocalDateTime out;
    if (!localtime_r(&t, &local)) return out;  // only for times beyond the range of tm
    // tm counts years from 1900 and months from 0.
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59
    out.weekday = local.tm_wday;
    return out;
}

// The scripted clock
// -------------------------------------------------------------------------------

ScriptedClock::ScriptedClock() : ScriptedClock(LocalDateTime{}) {}

ScriptedClock::ScriptedClock(const LocalDateTime& start) {
    set(start);
}

double ScriptedClock::realTimeNow() const { return time_ ? time_->realTime : 0.0; }

std::int64_t ScriptedClock::elapsedSeconds() const {
    // Real time is a sum of frame durations; the tolerance keeps 60 × (1/60 s) at one second.
    const double elapsed = realTimeNow() - anchorRealTime_;
    if (elapsed <= 0.0) return 0;
    return static_cast<std::int64_t>(std::floor(elapsed + 1e-7));
}

void ScriptedClock::set(const LocalDateTime& t) {
    // Base and anchor change together; with the old anchor, seconds already run would be added to
    // the new reading.
    base_ = normalised(t);
    anchorRealTime_ = realTimeNow();
}

void ScriptedClock::advance(std::int64_t seconds) {
    // The anchor stays, so the part of a second already run still counts toward the next tick.
    base_ = addSeconds(base_, seconds);
}

void ScriptedClock::followTime(const FrameTime* time) {
    if (time == time_) return;
    // Keep the fraction of a second already run, so that a restart does not lose it.
    const double elapsed = realTimeNow() - anchorRealTime_;
    // now() and elapsedSeconds() must both run while time_ and the anchor are still the old ones.
    // With 2.75 s run, the base moves on by 2 and the fraction is 0.75.
    base_ = now();
    const double whole = static_cast<double>(elapsedSeconds());
    // The tolerance in elapsedSeconds can round up past elapsed, which would make the difference
    // negative; it then counts as 0.
    const double fraction = elapsed > whole ? elapsed - whole : 0.0;
    time_ = time;
    // Sets the anchor back by the fraction: at a new real time of 10.0 and a fraction of 0.75 it
    // is 9.25, so the next second comes at 10.25. With no time to follow, real time reads 0 and
    // the fraction waits in a negative anchor.
    anchorRealTime_ = realTimeNow() - fraction;
}

LocalDateTime ScriptedClock::now() const {
    return addSeconds(base_, elapsedSeconds());
}

}  // namespace platform
