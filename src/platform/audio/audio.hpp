#pragma once
// Sound: clips, the audio source component and the mixer of a runtime.
//
//   AudioClip       decoded sound (WAV from the stored resources, or samples made in code)
//   AudioSource     component that plays one clip: loop, volume, pitch, play on enable, ignore
//                   the global pause
//   AudioOutput     where voices sound; HeadlessAudioOutput keeps their state and position only
//   AudioMixer      module of a runtime: clips by name, voices of the sources, master volume and
//                   the global pause
//
// Volume. What a source sounds at is its own volume (0..1) times the runtime's master volume.
//
// Pitch. A source's pitch is its playback rate: 2 plays the clip twice as fast and an octave
// higher, so it also ends in half the time. Outputs resample to their own rate (mixVoice).
//
// Time. Voices advance by the runtime's real frame time times their pitch (the global pause holds them, the time
// scale does not). The mixer catches up with the runtime whenever it is used, and the front end
// calls update() once a frame so that a live output hears master-volume changes at once.
//
// A source without a clip, or whose clip is missing or cannot be decoded, plays nothing: play()
// leaves it stopped. A clip that is missing or malformed is logged once per name and runtime.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"

namespace platform {

class ResourceStore;

class AudioClip {
public:
    /// Interleaved samples as 32-bit floats in -1..1; `samples.size()` must be a multiple of
    /// `channels`. Throws std::invalid_argument for no channels, a rate <= 0 or a ragged buffer.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    /// Decodes a WAV file held in memory: integer PCM of 8, 16, 24 or 32 bits or float of 32 or
    /// 64 bits, any number of channels up to 32, any rate (readWav, wav_reader.hpp). Throws
    /// std::runtime_error saying why it cannot.
    [[nodiscard]] static AudioClip fromWav(std::string name,
                                           const std::vector<std::uint8_t>& bytes);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    /// Sample frames (one sample per channel each).
    [[nodiscard]] std::size_t frameCount() const {
        return samples_.size() / static_cast<std::size_t>(channels_);
    }
    /// Seconds.
    [[nodiscard]] double duration() const {
        return static_cast<double>(frameCount()) / static_cast<double>(sampleRate_);
    }
    [[nodiscard]] const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<float> samples_;
};

/// What a voice is told about how to sound.
struct VoiceSettings {
    float volume = 1.0f;  ///< effective volume, 0..1 (the source's times the master volume)
    bool loop = false;
    bool paused = false;  ///< held where it is (by its source or by the global pause)
    float pitch = 1.0f;   ///< playback rate, AudioSource::kMinPitch..kMaxPitch
    friend bool operator==(const VoiceSettings&, const VoiceSettings&) = default;
};

/// Where sources sound. A voice plays one clip from a position; it ends by itself at the clip's
/// end unless it loops. Ids are never 0 and are not reused while the output lives.
class AudioOutput {
public:
    using VoiceId = std::uint64_t;
    virtual ~AudioOutput() = default;
    virtual VoiceId start(std::shared_ptr<const AudioClip> clip, double fromSeconds,
                          const VoiceSettings& settings) = 0;
    virtual void change(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void stop(VoiceId voice) = 0;
    /// Moves every voice that is not paused on by `realSeconds`.
    virtual void advance(double realSeconds) = 0;
    /// False once the voice ended, was stopped or is unknown.
    [[nodiscard]] virtual bool sounding(VoiceId voice) const = 0;
    /// Seconds into its clip; 0 once it ended.
    [[nodiscard]] virtual double position(VoiceId voice) const = 0;
};

/// Keeps each voice's state and position and sounds nothing: headless runs and tests.
class HeadlessAudioOutput final : public AudioOutput {
public:
    VoiceId start(std::shared_ptr<const AudioClip> clip, double fromSeconds,
                  const VoiceSettings& settings) override;
    void change(VoiceId voice, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    void advance(double realSeconds) override;
    [[nodiscard]] bool sounding(VoiceId voice) const override { return find(voice) != nullptr; }
    [[nodiscard]] double position(VoiceId voice) const override;
    /// The settings a sounding voice was last given; nullptr when it is not sounding.
    [[nodiscard]] const VoiceSettings* settings(VoiceId voice) const;

private:
    struct Voice {
        VoiceId id = 0;  ///< 0: free slot
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;
        VoiceSettings settings;
    };
    [[nodiscard]] const Voice* find(VoiceId id) const;
    [[nodiscard]] Voice* find(VoiceId id) {
        return const_cast<Voice*>(static_cast<const HeadlessAudioOutput*>(this)->find(id));
    }
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
};

/// Adds `frames` stereo frames (interleaved left, right) of `clip` to `out`, reading from clip
/// frame `frame` at the clip's rate times `settings.pitch`, resampled to `outputRate` by linear
/// interpolation, at `settings.volume`; a mono clip sounds on both channels. Moves `frame` on
/// (wrapping round a looping clip). Returns false once a clip that does not loop has reached its
/// end (what was left of it is mixed). A paused voice adds nothing and keeps its place. Allocates
/// nothing: the audio thread calls it.
bool mixVoice(const AudioClip& clip, double& frame, const VoiceSettings& settings, int outputRate,
              float* out, int frames);

class AudioMixer;

class AudioSource : public Component {
public:
    std::string clip;  ///< stored resource name of the WAV clip (".wav" added when it has none)
    bool loop = false;
    float volume = 1.0f;  ///< 0..1; values outside are taken as the nearest bound
    /// Playback rate (1: as recorded, 2: twice as fast, an octave up); kept within kMinPitch..
    /// kMaxPitch, a value that is not a number counts as 1. Takes effect at once while playing.
    float pitch = 1.0f;
    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 4.0f;
    bool playOnEnable = false;
    bool ignoreGlobalPause = false;

    static void describe(ClassBuilder<AudioSource>& c);

    /// From the start; after pause(), from where it was paused (the same clip assumed).
    void play();
    /// Holds the sound where it is; play() resumes it. Nothing when it is not playing.
    void pause();
    /// Ends the sound; the next play() starts from the beginning.
    void stop();
    /// Started and neither paused, stopped nor at the end of a non-looping clip. A source held
    /// only by the global pause still counts as playing.
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool isPaused() const;
    /// Seconds into the clip; 0 when stopped or ended.
    [[nodiscard]] double time() const;
    /// Its volume times the master volume.
    [[nodiscard]] float effectiveVolume() const;
    /// Its pitch within the bounds.
    [[nodiscard]] float effectivePitch() const;

    void onEnabled() override;
    void onDisabled() override;
};

class AudioMixer final : public RuntimeModule {
public:
    explicit AudioMixer(Runtime& runtime);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    [[nodiscard]] static AudioMixer& of(Runtime& runtime) { return runtime.module<AudioMixer>(); }

    /// The clip of a stored resource (".wav" added to a name without an extension), decoded once
    /// and kept; nullptr (logged on the first try) when it is missing or malformed.
    [[nodiscard]] std::shared_ptr<const AudioClip> clip(std::string_view name);
    /// Makes a clip made in code reachable under its name, in place of a stored one.
    void addClip(std::shared_ptr<const AudioClip> clip);

    void play(AudioSource& source);
    void pause(AudioSource& source);
    void stop(AudioSource& source);
    [[nodiscard]] bool isPlaying(const AudioSource& source);
    [[nodiscard]] bool isPaused(const AudioSource& source);
    [[nodiscard]] double time(const AudioSource& source);
    [[nodiscard]] float effectiveVolume(const AudioSource& source) const;

    /// Holds every voice except those of sources that ignore the global pause.
    void setGlobalPause(bool paused);
    [[nodiscard]] bool globalPause() const { return globalPause_; }

    /// Catches up with the runtime: voices advance by the real time passed since the last
    /// update, and take their sources' current volume, loop and pause settings.
    void update();

    [[nodiscard]] AudioOutput& output() { return *output_; }
    /// Moves the sounding voices to `output` at their positions (the desktop front end's).
    void setOutput(std::unique_ptr<AudioOutput> output);

private:
    struct Voice {
        ComponentHandle source;
        AudioOutput::VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        bool paused = false;  ///< by its source
        VoiceSettings sent;   ///< what the output was last told
    };
    [[nodiscard]] VoiceSettings settingsFor(const AudioSource& source, bool paused) const;
    Voice* voiceOf(const AudioSource& source);
    void release(std::size_t voice);

    Runtime& runtime_;
    std::unique_ptr<AudioOutput> output_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    std::vector<Voice> voices_;
    double lastUpdate_ = 0.0;  ///< the runtime's real time at the last update
    bool globalPause_ = false;
};

}  // namespace platform
