#pragma once
// The engine's audio output on an SDL2 audio device: 48 kHz float stereo, mixed in SDL's audio
// thread. The voices' state and positions, which the engine reads, follow the runtime's real
// time as in the headless output; the device plays the same voices at its own pace. Volume,
// pitch and pause come in the voice settings the mixer sends (a source's volume times the master
// volume, its pitch, and the global pause); platform::mixVoice resamples each voice.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/audio/audio.hpp"

namespace app {

class SdlAudioOutput final : public platform::AudioOutput {
public:
    /// An output on the default device, playing; nullptr with SDL's reason in `error` when no
    /// device opens.
    [[nodiscard]] static std::unique_ptr<SdlAudioOutput> open(std::string& error);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    VoiceId start(std::shared_ptr<const platform::AudioClip> clip, double fromSeconds,
                  const platform::VoiceSettings& settings) override;
    void change(VoiceId voice, const platform::VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    void advance(double realSeconds) override;
    [[nodiscard]] bool sounding(VoiceId voice) const override { return state_.sounding(voice); }
    [[nodiscard]] double position(VoiceId voice) const override { return state_.position(voice); }

    /// Mixes `frames` stereo frames into `out` (what the device's callback does; tests call it).
    void mix(float* out, int frames);
    [[nodiscard]] int sampleRate() const { return rate_; }

    /// An output not tied to a device, for tests of the mixing.
    explicit SdlAudioOutput(int sampleRate) : rate_(sampleRate) {}

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const platform::AudioClip> clip;
        double frame;  ///< read position, frames of the clip
        platform::VoiceSettings settings;
        bool ended = false;
    };
    static void callback(void* self, Uint8* stream, int bytes);

    platform::HeadlessAudioOutput state_;
    int rate_ = 48000;
    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;  ///< guards voices_ between the game and the audio thread
    std::vector<Voice> voices_;
};

}  // namespace app
