#pragma once
// The engine's audio output for a host that pulls its sound (a phone app's audio writer thread):
// 48 kHz interleaved 16-bit stereo, mixed from the voices the mixer gives it, into a PcmStream
// that the host reads from any thread.
//
// Where the mixing happens. On the game thread, in advance(): each time the mixer catches up
// with the runtime, exactly the frames of the real time that passed are mixed and appended to
// the stream. The alternative, mixing on the pulling thread, would need the voices (clips,
// positions, settings) handed across threads and would play at the host's pace rather than the
// game's; here the only thing the threads share is the ring of finished samples, with one
// writer and one reader and no lock (pcm_stream.hpp). What is mixed is a function of the game's
// own calls alone: the stream holds round(seconds passed x 48000) frames, however the host cuts
// its reads, so it never drifts from the game's clock, and settings (volume, pause, pitch) take
// effect at the stream frame of the update that brought them. The voices' state and positions,
// which the engine reads, follow the runtime's real time as in the headless output.
//
// The host reads what the game has run so far: a read asks for up to so many frames and gets
// those waiting, fewer (none) when the game has not run that far. Nothing is padded with
// silence, which would put the sound behind the game.
//
// Allocation. advance() mixes in chunks through buffers of the output's own; start() may grow
// the list of voices (as the mixer's own list grows), nothing else allocates.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/audio/pcm_stream.hpp"

namespace platform {

class PullAudioOutput final : public AudioOutput {
public:
    static constexpr int kSampleRate = 48000;

    /// Mixes into `stream`, which it shares with the reader; the stream is neither opened nor
    /// closed here (its owner does, around the game it serves).
    explicit PullAudioOutput(std::shared_ptr<PcmStream> stream);

    VoiceId start(std::shared_ptr<const AudioClip> clip, double fromSeconds,
                  const VoiceSettings& settings) override;
    void change(VoiceId voice, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    /// Mixes the frames of `realSeconds` into the stream, then moves the voices' state on.
    void advance(double realSeconds) override;
    [[nodiscard]] bool sounding(VoiceId voice) const override { return state_.sounding(voice); }
    [[nodiscard]] double position(VoiceId voice) const override { return state_.position(voice); }

    /// Frames mixed since the output was made: round(seconds advanced x 48000).
    [[nodiscard]] std::uint64_t framesMixed() const { return mixed_; }

private:
    static constexpr int kChunkFrames = 512;
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        double frame;  ///< read position, frames of the clip
        VoiceSettings settings;
        bool ended = false;
    };
    void mixChunk(int frames);

    std::shared_ptr<PcmStream> stream_;
    HeadlessAudioOutput state_;
    std::vector<Voice> voices_;
    double seconds_ = 0.0;     ///< real seconds advanced in all
    std::uint64_t mixed_ = 0;  ///< frames mixed in all
    std::array<float, kChunkFrames * 2> mix_{};
    std::array<std::int16_t, kChunkFrames * 2> pcm_{};
};

}  // namespace platform
