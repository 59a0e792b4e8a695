#pragma once
// The reader of WAV files (RIFF/WAVE) the engine's clips come from. It takes integer PCM of 8
// (unsigned), 16, 24 and 32 bits and IEEE float of 32 and 64 bits, in the plain format chunk or
// the extensible one, with 1 to kMaxChannels channels at any rate from 1 to kMaxSampleRate Hz.
// Chunks it does not use (LIST, fact, cue...) are skipped, with the pad byte that follows a chunk
// of odd size. Everything a header claims is checked against the bytes there are before it is
// used, with 64-bit arithmetic, so no size in a damaged or hostile file reads outside the buffer
// or asks for more memory than kMaxDecodedBytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct WavSamples {
    int channels = 0;
    int sampleRate = 0;
    /// Interleaved, one float per channel per frame, in -1..1 (a float sample beyond is taken
    /// as the nearest bound, one that is not a number as 0).
    std::vector<float> samples;
};

namespace wav_limits {
inline constexpr int kMaxChannels = 32;
inline constexpr std::uint32_t kMaxSampleRate = 768000;
/// What the decoded floats of one file may take (the file itself may be smaller: 8-bit samples
/// grow fourfold).
inline constexpr std::uint64_t kMaxDecodedBytes = 256ull << 20;
}  // namespace wav_limits

/// Decodes a whole WAV file held in memory. A data chunk that ends inside a frame loses that
/// frame. Throws std::runtime_error saying what is wrong with the file.
[[nodiscard]] WavSamples readWav(std::span<const std::uint8_t> bytes);

}  // namespace platform
