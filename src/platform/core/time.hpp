#pragma once
// Frame time. Scaled time stands still while the time scale is 0; real time always runs.

#include <cstdint>

namespace platform {

struct FrameTime {
    float timeScale = 1.0f;
    double deltaTime = 0.0;      ///< scaled duration of the current frame, seconds
    double realDeltaTime = 0.0;  ///< real duration of the current frame, seconds
    double time = 0.0;           ///< scaled seconds since the runtime started
    double realTime = 0.0;       ///< real seconds since the runtime started
    std::uint64_t frameCount = 0;
};

}  // namespace platform
