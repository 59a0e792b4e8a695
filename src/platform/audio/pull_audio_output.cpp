#include "platform/audio/pull_audio_output.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

PullAudioOutput::PullAudioOutput(std::shared_ptr<PcmStream> stream) : stream_(std::move(stream)) {
    if (!stream_) throw std::invalid_argument("a pulled audio output needs a stream to mix into");
}

AudioOutput::VoiceId PullAudioOutput::start(std::shared_ptr<const AudioClip> clip,
                                            double fromSeconds, const VoiceSettings& settings) {
    const VoiceId id = state_.start(clip, fromSeconds, settings);
    const double frame = std::max(0.0, fromSeconds) * clip->sampleRate();
    voices_.push_back({id, std::move(clip), frame, settings});
    return id;
}

void PullAudioOutput::change(VoiceId voice, const VoiceSettings& settings) {
    state_.change(voice, settings);
    for (Voice& v : voices_)
        if (v.id == voice) v.settings = settings;
}

void PullAudioOutput::stop(VoiceId voice) {
    state_.stop(voice);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void PullAudioOutput::advance(double realSeconds) {
    if (!(realSeconds > 0.0) || !std::isfinite(realSeconds)) return;
    seconds_ += realSeconds;
    // The whole count is kept from the total, not from each step, so that rounding never adds up.
    const auto due = static_cast<std::uint64_t>(std::llround(seconds_ * kSampleRate));
    while (mixed_ < due) {
        const int frames = static_cast<int>(std::min<std::uint64_t>(kChunkFrames, due - mixed_));
        mixChunk(frames);
        mixed_ += static_cast<std::uint64_t>(frames);
    }
    state_.advance(realSeconds);
    // Voices the engine counts as ended leave the mix too (and those whose clip ran out).
    std::erase_if(voices_, [this](const Voice& v) { return v.ended || !state_.sounding(v.id); });
}

void PullAudioOutput::mixChunk(int frames) {
    const auto samples = static_cast<std::size_t>(frames) * 2;
    std::fill_n(mix_.begin(), samples, 0.0f);
    for (Voice& v : voices_)
        if (!v.ended && !mixVoice(*v.clip, v.frame, v.settings, kSampleRate, mix_.data(), frames))
            v.ended = true;
    for (std::size_t i = 0; i < samples; ++i)
        pcm_[i] =
            static_cast<std::int16_t>(std::lrint(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
    // A chunk the reader has no room for is dropped by the stream (and counted there): the game
    // goes on in step, the reader skips to the frames that follow.
    (void)stream_->write(pcm_.data(), static_cast<std::size_t>(frames));
}

}  // namespace platform
