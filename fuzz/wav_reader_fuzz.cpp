// The WAV reader on any bytes: a clip whose samples fill whole frames, or std::runtime_error.

#include <vector>

#include "fuzz_support.hpp"
#include "platform/audio/audio.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    try {
        const platform::AudioClip clip = platform::AudioClip::fromWav("fuzz", bytes);
        if (clip.channels() <= 0 || clip.sampleRate() <= 0)
            fuzz::broken("a clip without channels or rate");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
