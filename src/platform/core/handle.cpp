#include "platform/core/handle.hpp"

#include <atomic>

namespace platform {

std::uint32_t nextGeneration() {
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t g = ++counter;
    if (g == 0) g = ++counter;  // 0 is the null handle's
    return g;
}

}  // namespace platform
