// The test panel template ("QKTestCanvas") from any text, put into a running scene, then two
// frames: a template that does not read leaves the scene as it was.

#include "fuzz_support.hpp"
#include "platform/scene/resources.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzz::writeScratch("QKTestCanvas.json", fuzz::asText(data, size));
    auto runtime = fuzz::gameRuntime();
    platform::ResourceStore store(fuzz::scratch(), runtime->services().log);
    const std::size_t before = runtime->activeScene().roots.size();
    if (store.instantiate(*runtime, "QKTestCanvas")) {
        runtime->frames(2);
    } else if (runtime->activeScene().roots.size() != before) {
        fuzz::broken("a template that did not read left objects in the scene");
    }
    return 0;
}
