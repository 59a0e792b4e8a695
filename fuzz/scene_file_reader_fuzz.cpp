// The scene-file reader on any text: it either gives records or throws SceneFileError.

#include "fuzz_support.hpp"
#include "platform/scene/scene_file_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzz::gameRuntime();  // the class registry, for class and field names
    try {
        const platform::SceneFileContents contents =
            platform::readSceneText(fuzz::asText(data, size), "fuzz.json");
        for (std::size_t i = 0; i < contents.objects.size(); ++i) (void)contents.objectPath(i);
    } catch (const platform::SceneFileError&) {
    }
    return 0;
}
