#pragma once
// The random source of a runtime: uniform integers from a seeded Mersenne Twister, so that a
// seed given by a test or play-test repeats the same sequence.

#include <cstdint>
#include <random>

#include "platform/services/device_services.hpp"

namespace platform {

class StdRandomSource final : public RandomSource {
public:
    explicit StdRandomSource(std::uint32_t seed) : engine_(seed) {}
    /// A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    [[nodiscard]] int range(int minInclusive, int maxExclusive) override;

private:
    std::mt19937 engine_;
};

}  // namespace platform
