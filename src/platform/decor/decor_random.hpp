#pragma once
// A tiny seeded random sequence for decorations: the same scatter on every run, so scenes look
// the same in every screenshot and scenario, and no decoration draws on the runtime's random
// source (which the game's rules use).

#include <cstdint>

namespace platform::decor {

class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    /// Uniform in [0, 1).
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    /// Uniform in [-1, 1).
    float signedNext() { return next() * 2.0f - 1.0f; }

private:
    std::uint32_t state_;
};

}  // namespace platform::decor
