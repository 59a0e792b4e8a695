#pragma once
// Small device services: the local clock, random integers and the address opener.

#include <cstdint>
#include <string_view>

namespace platform {

struct LocalDateTime {
    int year = 2026;
    int month = 1;   ///< 1-12
    int day = 1;     ///< 1-31
    int hour = 0;    ///< 0-23
    int minute = 0;
    int second = 0;
    int weekday = 4;  ///< 0 = Sunday ... 6 = Saturday
};

struct FrameTime;

class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    /// The device's local date and time, read afresh on every call.
    [[nodiscard]] virtual LocalDateTime now() const = 0;
    /// A runtime that takes the clock hands in its frame time (and null when it ends); a clock
    /// that runs on with the game's real time follows it. The device's own clock ignores it.
    virtual void followTime(const FrameTime* time) { (void)time; }
    /// The runtime whose frame time this is ends: a clock that follows it stops there.
    virtual void releaseTime(const FrameTime* time) { (void)time; }
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    [[nodiscard]] virtual int range(int minInclusive, int maxExclusive) = 0;
};

class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    /// Asks the system to open the address with the app that handles it; false when refused.
    virtual bool open(std::string_view address) = 0;
};

}  // namespace platform
