#include "platform/services/random_source.hpp"

namespace platform {

int StdRandomSource::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // maxExclusive > minInclusive, so maxExclusive - 1 cannot overflow.
    std::uniform_int_distribution<int> uniform(minInclusive, maxExclusive - 1);
    return uniform(engine_);
}

}  // namespace platform
