// Sections: clips · mixing a voice · headless output · audio source · mixer.

#include "platform/audio/audio.hpp"
#include "platform/audio/wav_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/core/input_file.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/field_codec.hpp"

namespace platform {

// Clips
// ---------------------------------------------------------------------------------------------

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      samples_(std::move(samples)) {
    // Checked before the modulo below, which would divide by zero with 0 channels.
    if (channels_ <= 0) throw std::invalid_argument("an audio clip needs at least one channel");
    if (sampleRate_ <= 0) throw std::invalid_argument("an audio clip needs a sample rate above 0");
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
        throw std::invalid_argument("the samples do not divide into frames of " +
                                    std::to_string(channels_) + " channels");
}

AudioClip AudioClip::fromWav(std::string name, const std::vector<std::uint8_t>& bytes) {
    WavSamples wav = readWav(bytes);
    return AudioClip(std::move(name), wav.channels, wav.sampleRate, std::move(wav.samples));
}

// Mixing a voice
// ---------------------------------------------------------------------------------------------

bool mixVoice(const AudioClip& clip, double& frame, const VoiceSettings& settings, int outputRate,
              float* out, int frames) {
    const std::size_t count = clip.frameCount();
    // An empty clip ends even when looping or paused, so length is above 0 for the wrap below.
    if (count == 0) return false;
    // A paused voice adds nothing and keeps its frame, yet still counts as alive.
    if (settings.paused || outputRate <= 0) return true;
    const auto length = static_cast<double>(count);
    const std::vector<float>& s = clip.samples();
    const int channels = clip.channels();
    // Clip frames to move per output frame: a 24000 Hz clip at pitch 1 into 48000 Hz output steps
    // 0.5, so each clip frame spans two output frames.
    const double step = static_cast<double>(clip.sampleRate()) * static_cast<double>(settings.pitch) /
                        static_cast<double>(outputRate);
    // A mono clip answers both output channels from channel 0; channels past the second are never
    // read.
    const auto sample = [&](std::size_t at, int channel) {
        return s[at * static_cast<std::size_t>(channels) +
                 static_cast<std::size_t>(std::min(channel, channels - 1))];
    };
    for (int i = 0; i < frames; ++i) {
        if (frame >= length) {
            // The rest of the buffer stays as it was, since this voice has no more to add.
            if (!settings.loop) return false;
            // Takes off whole lengths at once, as a large step can pass the end more than once:
            // frame 10.5 in a clip of 4 frames loses 2 * 4 and becomes 2.5.
            frame -= length * std::floor(frame / length);
        }
        const auto at = static_cast<std::size_t>(frame);
        // The last frame blends into the first when looping, so the seam is smooth; otherwise it
        // blends with itself and never reads past the end.
        const std::size_t next = at + 1 < count ? at + 1 : (settings.loop ? 0 : at);
        const float t = static_cast<float>(frame - static_cast<double>(at));
        // A silent voice skips the mixing but still advances below, so it is at the right place
        // when its volume returns.
        if (settings.volume > 0.0f)
            for (int c = 0; c < 2; ++c) {
                const float a = sample(at, c), b = sample(next, c);
                // Adds to the buffer, so several voices can share it; the caller provides the
                // starting contents. With a = 0.2, b = 0.6, t = 0.25 and volume 0.5 it adds 0.15.
                out[i * 2 + c] += (a + (b - a) * t) * settings.volume;
            }
        frame += step;
    }
    // A clip that runs out exactly with the buffer still returns true; the next call that asks for
    // frames returns false.
    return true;
}

// Headless output
// ---------------------------------------------------------------------------------------------

const HeadlessAudioOutput::Voice* HeadlessAudioOutput::find(VoiceId id) const {
    // Id 0 marks a free slot, so without this check a lookup of 0 would return one.
    if (id == 0) return nullptr;
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

AudioOutput::VoiceId HeadlessAudioOutput::start(std::shared_ptr<const AudioClip> clip,
                                                double fromSeconds, const VoiceSettings& settings) {
    // Reuses the slot of an ended voice, so the list grows only to the largest number of voices
    // held at once. Growing may move the voices, so pointers from find() or settings() do not
    // outlast a start.
    auto slot =
        std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id == 0; });
    if (slot == voices_.end()) slot = voices_.insert(voices_.end(), Voice{});
    slot->id = nextId_++;
    slot->clip = std::move(clip);
    slot->position = std::max(0.0, fromSeconds);
    slot->settings = settings;
    return slot->id;
}

void HeadlessAudioOutput::change(VoiceId id, const VoiceSettings& settings) {
    if (Voice* v = find(id)) v->settings = settings;
}

void HeadlessAudioOutput::stop(VoiceId id) {
    if (Voice* v = find(id)) *v = Voice{};
}

void HeadlessAudioOutput::advance(double realSeconds) {
    // Written as a negated comparison so that NaN is refused along with 0 and negative times.
    if (!(realSeconds > 0.0)) return;
    for (Voice& v : voices_) {
        if (v.id == 0 || v.settings.paused) continue;
        const double length = v.clip ? v.clip->duration() : 0.0;
        v.position += realSeconds * static_cast<double>(v.settings.pitch);
        if (v.position < length) continue;
        // Keeps the overshoot: in a 2 s loop, a voice at 1.5 s that advances 1 s at pitch 1 lands
        // at 0.5 s.
        if (v.settings.loop && length > 0.0)
            v.position = std::fmod(v.position, length);
        else
            v = Voice{};  // a clip that does not loop ends at its end
    }
}

double HeadlessAudioOutput::position(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->position : 0.0;
}

const VoiceSettings* HeadlessAudioOutput::settings(VoiceId id) const {
    const Voice* v = find(id);
    return v ? &v->settings : nullptr;
}

// Audio source
// ---------------------------------------------------------------------------------------------

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.name("AudioSource")
        .needs(ClassNeed::resourceNamedBy("clip", ".wav"))
        .field<&AudioSource::clip>("clip")
        .field<&AudioSource::loop>("loop")
        .field<&AudioSource::volume>("volume")
        .field<&AudioSource::pitch>("pitch")
        .field<&AudioSource::playOnEnable>("playOnEnable")
        .field<&AudioSource::ignoreGlobalPause>("ignoreGlobalPause")
        .method<&AudioSource::play>("Play")
        .method<&AudioSource::pause>("Pause")
        .method<&AudioSource::stop>("Stop");
}

void AudioSource::play() {
    AudioMixer::of(runtime()).play(*this);
}

// The rest never make the mixer: without one nothing plays. While the runtime ends, its mixer
// (and every voice) is already gone.
void AudioSource::pause() {
    if (AudioMixer* m = runtime().findModule<AudioMixer>()) m->pause(*this);
}
void AudioSource::stop() {
    if (AudioMixer* m = runtime().findModule<AudioMixer>()) m->stop(*this);
}
bool AudioSource::isPlaying() const {
    AudioMixer* m = runtime().findModule<AudioMixer>();
    return m && m->isPlaying(*this);
}
bool AudioSource::isPaused() const {
    AudioMixer* m = runtime().findModule<AudioMixer>();
    return m && m->isPaused(*this);
}
double AudioSource::time() const {
    AudioMixer* m = runtime().findModule<AudioMixer>();
    return m ? m->time(*this) : 0.0;
}
float AudioSource::effectiveVolume() const {
    const float own = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;  // NaN counts as 0
    return own * runtime().masterVolume();
}

float AudioSource::effectivePitch() const {
    // std::clamp would let NaN through, and the voice's position would then become NaN as well.
    if (std::isnan(pitch)) return 1.0f;
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioSource::onEnabled() {
    if (playOnEnable) play();
}

// The voice is dropped, not paused, so enabling the source again cannot resume it.
void AudioSource::onDisabled() {
    stop();
}

// Mixer
// ---------------------------------------------------------------------------------------------

AudioMixer::AudioMixer(Runtime& runtime)
    : runtime_(runtime),
      output_(std::make_unique<HeadlessAudioOutput>()),
      lastUpdate_(runtime.time().realTime) {}

AudioMixer::~AudioMixer() {
    for (const Voice& v : voices_) output_->stop(v.id);
}

std::shared_ptr<const AudioClip> AudioMixer::clip(std::string_view name) {
    if (name.empty()) return nullptr;
    // A hit may be null: a clip that failed to load before is not tried again.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::shared_ptr<const AudioClip> made;
    const std::string shown(name);
    std::optional<std::filesystem::path> file;
    const std::optional<std::string> bytes =
        runtime_.resources().bytes(name, ".wav", input_limits::kSound, &file);
    if (bytes) {
        try {
            made = std::make_shared<const AudioClip>(AudioClip::fromWav(
                shown, std::vector<std::uint8_t>(bytes->begin(), bytes->end())));
        } catch (const std::exception& e) {
            runtime_.log().error("audio clip \"" + logText(shown) + "\" (" + logText(file->string()) +
                                 ") cannot be decoded: " + e.what());
        }
    } else if (std::error_code ec; file && !std::filesystem::exists(*file, ec)) {
        // A name or file that was refused has been logged by the store already.
        runtime_.log().error("audio clip \"" + logText(shown) +
                             "\" not found among the stored resources");
    }
    clips_.emplace(shown, made);  // a failure is kept too, so it is logged once
    return made;
}

void AudioMixer::addClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    // Replaces a cached clip or a remembered failure of that name. Voices already playing hold
    // their own share of the old clip and go on with it.
    clips_.insert_or_assign(clip->name(), std::move(clip));
}

float AudioMixer::effectiveVolume(const AudioSource& source) const {
    return source.effectiveVolume();
}

VoiceSettings AudioMixer::settingsFor(const AudioSource& source, bool paused) const {
    VoiceSettings s;
    s.volume = effectiveVolume(source);
    s.loop = source.loop;
    s.pitch = source.effectivePitch();
    // ignoreGlobalPause exempts a source from the global pause only; its own pause still holds.
    s.paused = paused || (globalPause_ && !source.ignoreGlobalPause);
    return s;
}

AudioMixer::Voice* AudioMixer::voiceOf(const AudioSource& source) {
    for (Voice& v : voices_)
        if (v.source == source.handle()) return &v;
    return nullptr;
}

// Fills the gap with the last voice, so order changes and pointers to voices go stale. A loop over
// voices_ must look at the same index again after a release.
void AudioMixer::release(std::size_t index) {
    output_->stop(voices_[index].id);
    voices_[index] = std::move(voices_.back());
    voices_.pop_back();
}

void AudioMixer::update() {
    // Settings first: a change made since the last update (a loop switched on near the end)
    // holds for the time that passed.
    for (std::size_t i = 0; i < voices_.size();) {
        // The cast relies on play() being the one place that stores handles, and it takes them
        // from an AudioSource.
        auto* source = static_cast<AudioSource*>(runtime_.resolve(voices_[i].source));
        if (!source) {
            release(i);
            continue;
        }
        const VoiceSettings s = settingsFor(*source, voices_[i].paused);
        if (!(s == voices_[i].sent)) {
            output_->change(voices_[i].id, s);
            voices_[i].sent = s;
        }
        ++i;
    }
    const double now = runtime_.time().realTime;
    if (now > lastUpdate_) output_->advance(now - lastUpdate_);
    // Set even when the clock went back, so time is counted from the new value on.
    lastUpdate_ = now;
    for (std::size_t i = 0; i < voices_.size();) {
        if (!output_->sounding(voices_[i].id))
            release(i);  // came to the end of its clip
        else
            ++i;
    }
}

void AudioMixer::play(AudioSource& source) {
    // Settles the elapsed time before the new voice exists. With the last update at 10.0 s and now
    // 10.5 s, the next update would otherwise start the voice 0.5 s into its clip.
    update();
    if (Voice* v = voiceOf(source)) {
        // Resumes only a paused voice whose clip is still the one named by the source; in other
        // cases the old voice is released and play starts from 0, so a source has at most one
        // voice.
        if (v->paused && v->clip && v->clip->name() == source.clip) {
            v->paused = false;
            v->sent = settingsFor(source, false);
            output_->change(v->id, v->sent);
            return;
        }
        release(static_cast<std::size_t>(v - voices_.data()));
    }
    std::shared_ptr<const AudioClip> c = clip(source.clip);
    // The earlier voice is already released, so a missing clip leaves the source silent.
    if (!c) return;  // nothing to play
    Voice v;
    v.source = source.handle();
    v.clip = c;
    v.sent = settingsFor(source, false);
    v.id = output_->start(std::move(c), 0.0, v.sent);
    voices_.push_back(std::move(v));
}

void AudioMixer::pause(AudioSource& source) {
    update();
    Voice* v = voiceOf(source);
    if (!v || v->paused) return;
    v->paused = true;
    v->sent = settingsFor(source, true);
    output_->change(v->id, v->sent);
}

void AudioMixer::stop(AudioSource& source) {
    update();
    if (Voice* v = voiceOf(source)) release(static_cast<std::size_t>(v - voices_.data()));
}

bool AudioMixer::isPlaying(const AudioSource& source) {
    update();
    const Voice* v = voiceOf(source);
    // Tests the source's own pause, so a voice held by the global pause still counts as playing.
    return v && !v->paused;
}

bool AudioMixer::isPaused(const AudioSource& source) {
    update();
    const Voice* v = voiceOf(source);
    return v && v->paused;
}

double AudioMixer::time(const AudioSource& source) {
    update();
    const Voice* v = voiceOf(source);
    return v ? output_->position(v->id) : 0.0;
}

void AudioMixer::setGlobalPause(bool paused) {
    update();  // time passed so far counts under the old pause
    globalPause_ = paused;
    // Sends the changed pause to the voices now instead of at the next update.
    update();
}

void AudioMixer::setOutput(std::unique_ptr<AudioOutput> output) {
    if (!output) return;
    update();
    for (Voice& v : voices_) {
        // Read before the stop, since a stopped voice has no position left to report.
        const double at = output_->position(v.id);
        output_->stop(v.id);
        // Ids belong to the output that gave them, so each voice takes a new one. The settings
        // last sent go along, which keeps paused voices paused.
        v.id = output->start(v.clip, at, v.sent);
    }
    output_ = std::move(output);
}

}  // namespace platform
