/*
 * Plays voices through an SDL device while keeping a second, engine-side record of them. state_
 * decides which voices count as sounding and is used only by the calling methods; voices_ is what
 * the device's callback mixes, so both sides lock mutex_ to touch it. The callback only marks a
 * finished voice, and advance() removes it later.
 */
#include "app/desktop/sdl_audio_output.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace app {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto out = std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(48000));
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = out.get();
    // Only the frequency may differ from the request; SDL converts the rest, so mix() can count on
    // stereo floats.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device opens paused, so the real rate is stored before the first callback reads it.
    out->rate_ = have.freq;
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // A failed open() has already quit the subsystem and left device_ at 0, so it is not quit
    // twice. Closing the device ends the callbacks before the voices are destroyed.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

platform::AudioOutput::VoiceId SdlAudioOutput::start(
    std::shared_ptr<const platform::AudioClip> clip, double fromSeconds,
    const platform::VoiceSettings& settings) {
    const VoiceId id = state_.start(clip, fromSeconds, settings);
    // Position in the clip's own frames: 0.5 s at 44100 Hz is frame 22050. It is computed before
    // the clip pointer is moved from.
    const double frame = std::max(0.0, fromSeconds) * clip->sampleRate();
    std::lock_guard lock(mutex_);
    voices_.push_back({id, std::move(clip), frame, settings});
    return id;
}

void SdlAudioOutput::change(VoiceId voice, const platform::VoiceSettings& settings) {
    state_.change(voice, settings);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == voice) v.settings = settings;
}

void SdlAudioOutput::stop(VoiceId voice) {
    state_.stop(voice);
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SdlAudioOutput::advance(double realSeconds) {
    state_.advance(realSeconds);
    std::lock_guard lock(mutex_);
    // Voices the engine counts as ended leave the device too (and those the device finished).
    std::erase_if(voices_, [this](const Voice& v) { return v.ended || !state_.sounding(v.id); });
}

void SdlAudioOutput::callback(void* self, Uint8* stream, int bytes) {
    // A frame is two floats, 8 bytes, so a buffer of 8192 bytes holds 1024 frames.
    static_cast<SdlAudioOutput*>(self)->mix(reinterpret_cast<float*>(stream),
                                            bytes / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioOutput::mix(float* out, int frames) {
    // SDL does not clear the buffer, so this gives silence when no voice plays and a zero base to
    // mix onto.
    std::memset(out, 0, static_cast<std::size_t>(frames) * 2 * sizeof(float));
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (!v.ended && !platform::mixVoice(*v.clip, v.frame, v.settings, rate_, out, frames))
            v.ended = true;
    // Clamped after all voices are in, since their sum can pass full scale: 0.8 + 0.7 = 1.5
    // becomes 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace app
