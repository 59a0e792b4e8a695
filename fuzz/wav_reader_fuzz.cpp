// The WAV reader on any bytes: samples that fill whole frames of 1..32 channels at a rate the
// reader takes, each within -1..1, or std::runtime_error. A clip is made of them as the mixer
// makes one. The reader is the engine's own, so its code is instrumented with the rest.

#include <cmath>
#include <span>

#include "fuzz_check.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/wav_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        platform::WavSamples wav = platform::readWav(std::span<const std::uint8_t>(data, size));
        if (wav.channels < 1 || wav.channels > platform::wav_limits::kMaxChannels)
            fuzz::broken("a channel count outside the limits");
        if (wav.sampleRate < 1 ||
            static_cast<std::uint32_t>(wav.sampleRate) > platform::wav_limits::kMaxSampleRate)
            fuzz::broken("a sample rate outside the limits");
        if (wav.samples.size() % static_cast<std::size_t>(wav.channels) != 0)
            fuzz::broken("samples that do not fill whole frames");
        for (const float s : wav.samples)
            if (!(std::fabs(s) <= 1.0f)) fuzz::broken("a sample outside -1..1");
        const platform::AudioClip clip("fuzz", wav.channels, wav.sampleRate, std::move(wav.samples));
        if (clip.duration() < 0.0) fuzz::broken("a clip of negative length");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
