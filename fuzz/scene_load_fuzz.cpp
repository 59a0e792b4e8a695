// A whole scene load with every game class, then two frames: a malformed file is one log line
// and leaves no scene; a file that loads runs its first frames without a crash.

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::writeScratch("scene.json", fuzz::asText(data, size));
    auto runtime = fuzz::gameRuntime();
    if (runtime->loadSceneFileNow(file, 0)) runtime->frames(2);
    return 0;
}
