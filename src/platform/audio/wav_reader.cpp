/*
 * Turns the bytes of a RIFF WAVE file into interleaved floats within -1..1. `readWav` checks the
 * container header, then walks the chunks in file order; the format chunk goes through
 * `readFormat`, whose checked result tells `sampleAt` how to decode each sample of the first data
 * chunk, where the walk ends. Lengths taken from the file are compared with the bytes left before
 * they are used, and input that cannot be decoded ends in a std::runtime_error saying why.
 */
#include "platform/audio/wav_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Built byte by byte, least significant first, so neither the host's byte order nor the alignment
// of `p` matters. The caller guarantees the bytes are there.
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
/// The sub-format GUID of the extensible chunk after its first two bytes (the format tag).
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Makes an id fit for an error message: four printable ASCII characters are quoted, anything else
// becomes "unnamed" so that raw bytes never reach the text.
std::string chunkName(const std::uint8_t* id) {
    const bool printable = std::all_of(id, id + 4, [](std::uint8_t c) { return c >= 0x20 && c < 0x7f; });
    return printable ? "\"" + std::string(reinterpret_cast<const char*>(id), 4) + "\"" : "unnamed";
}

// Fields of a format chunk. Once `readFormat` returns one, `blockAlign` equals channels * bits / 8
// and is not 0, which `readWav` relies on when dividing by it.
struct Format {
    std::uint16_t tag = 0;  ///< kPcm or kFloat once read
    int channels = 0;
    std::uint32_t rate = 0;
    int bits = 0;
    std::uint32_t blockAlign = 0;
};

Format readFormat(const std::uint8_t* p, std::uint64_t length) {
    if (length < 16)
        throw std::runtime_error("the format chunk holds " + std::to_string(length) +
                                 " bytes, too few for its 16 bytes of fields");
    Format f;
    f.tag = u16(p);
    f.channels = u16(p + 2);
    f.rate = u32(p + 4);
    f.blockAlign = u16(p + 12);
    f.bits = u16(p + 14);
    // The extensible form keeps its real format tag in the first two bytes of the GUID at offset
    // 24. It replaces the outer tag, so the checks below treat both forms alike.
    if (f.tag == kExtensible) {
        if (length < 40)
            throw std::runtime_error("the extensible format chunk holds " + std::to_string(length) +
                                     " bytes, too few for its 40 bytes of fields");
        if (std::memcmp(p + 26, kGuidTail, sizeof kGuidTail) != 0)
            throw std::runtime_error("the extensible format chunk names a sub-format that is not "
                                     "integer PCM nor float");
        f.tag = u16(p + 24);
    }
    const bool pcm = f.tag == kPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floats = f.tag == kFloat && (f.bits == 32 || f.bits == 64);
    if (!pcm && !floats)
        throw std::runtime_error("the samples are in format " + std::to_string(f.tag) + " of " +
                                 std::to_string(f.bits) +
                                 " bits; only integer PCM (format 1) of 8, 16, 24 or 32 bits and "
                                 "float (format 3) of 32 or 64 bits are read");
    if (f.channels == 0) throw std::runtime_error("the format chunk declares no channels");
    if (f.channels > wav_limits::kMaxChannels)
        throw std::runtime_error("the format chunk declares " + std::to_string(f.channels) +
                                 " channels, more than the " +
                                 std::to_string(wav_limits::kMaxChannels) + " a clip may have");
    if (f.rate == 0 || f.rate > wav_limits::kMaxSampleRate)
        throw std::runtime_error("the format chunk declares a sample rate of " + std::to_string(f.rate) +
                                 " Hz, outside 1.." + std::to_string(wav_limits::kMaxSampleRate));
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(f.channels) * static_cast<std::uint32_t>(f.bits / 8);
    // Samples are read back to back, so a frame size with padding would shift every later sample.
    // Stereo at 16 bits must declare 2 * 2 = 4 bytes.
    if (f.blockAlign != frameBytes)
        throw std::runtime_error("the format chunk's frames are " + std::to_string(f.blockAlign) +
                                 " bytes, not the " + std::to_string(frameBytes) + " of " +
                                 std::to_string(f.channels) + " channels of " + std::to_string(f.bits) +
                                 " bits");
    return f;
}

// Decodes one sample of bits / 8 bytes at `p`; `f` must have passed `readFormat`, since the switch
// takes any other integer width as 32 bits.
float sampleAt(const std::uint8_t* p, const Format& f) {
    if (f.tag == kFloat) {
        double v = 0.0;
        if (f.bits == 32) {
            const std::uint32_t raw = u32(p);
            float x;
            std::memcpy(&x, &raw, sizeof x);
            v = x;
        } else {
            const std::uint64_t raw = static_cast<std::uint64_t>(u32(p)) |
                                      static_cast<std::uint64_t>(u32(p + 4)) << 32;
            std::memcpy(&v, &raw, sizeof v);
        }
        // Tested before the clamp, which would let a NaN through; infinities become -1 or 1.
        if (std::isnan(v)) return 0.0f;
        return static_cast<float>(std::clamp(v, -1.0, 1.0));
    }
    switch (f.bits) {
        case 8:
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit PCM is unsigned
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.0f;
        case 24: {
            // The three bytes go to the top of the word so that their sign bit becomes bit 31: 00
            // 00 80 gives 0x80000000, which is -1.0 after the division.
            const std::uint32_t raw = static_cast<std::uint32_t>(p[0]) << 8 |
                                      static_cast<std::uint32_t>(p[1]) << 16 |
                                      static_cast<std::uint32_t>(p[2]) << 24;
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(raw)) / 2147483648.0);
        }
        default:
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(u32(p))) / 2147483648.0);
    }
}

}  // namespace

WavSamples readWav(std::span<const std::uint8_t> bytes) {
    const std::uint64_t size = bytes.size();
    const std::uint8_t* b = bytes.data();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        throw std::runtime_error("not a RIFF WAVE file");
    const std::uint64_t riff = u32(b + 4);
    // `riff` counts from byte 8 and so includes the four bytes of "WAVE". The size check above
    // keeps `size - 8` from wrapping. A truncated file is refused here, while extra bytes at the
    // end are tolerated.
    if (riff < 4 || riff > size - 8)
        throw std::runtime_error("the header claims " + std::to_string(riff + 8) +
                                 " bytes, the file holds " + std::to_string(size));
    const std::uint64_t end = 8 + riff;  // what follows the container is not read
    std::optional<Format> format;
    std::uint64_t at = 12;
    while (true) {
        // `at` can be one past `end` when the last chunk has an odd length and no pad byte;
        // testing that first keeps `end - at` from wrapping.
        if (at > end || end - at < 8)
            throw std::runtime_error(format ? "no data chunk" : "no format chunk");
        const std::uint8_t* chunk = b + at;
        const std::uint64_t length = u32(chunk + 4);
        if (length > end - at - 8)
            throw std::runtime_error("the " + chunkName(chunk) + " chunk claims " + std::to_string(length) +
                                     " bytes, " + std::to_string(end - at - 8) + " follow it in the file");
        // Other chunks are skipped by length alone. If several format chunks precede the data, the
        // last one applies.
        if (std::memcmp(chunk, "fmt ", 4) == 0) format = readFormat(chunk + 8, length);
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) throw std::runtime_error("the data chunk comes before the format chunk");
            const Format& f = *format;
            // Rounds down, dropping an incomplete last frame: 10 bytes of 4-byte frames give 2
            // frames. An empty data chunk gives no samples and is not an error.
            const std::uint64_t frames = length / f.blockAlign;
            const std::uint64_t count = frames * static_cast<std::uint64_t>(f.channels);
            // Checked before the resize, because decoding can enlarge the data: each 8-bit sample
            // becomes a four-byte float.
            if (count > wav_limits::kMaxDecodedBytes / sizeof(float))
                throw std::runtime_error("decoded, the data chunk's " + std::to_string(count) +
                                         " samples would take more than the " +
                                         std::to_string(wav_limits::kMaxDecodedBytes >> 20) +
                                         " MiB a clip may take");
            WavSamples out;
            out.channels = f.channels;
            out.sampleRate = static_cast<int>(f.rate);
            out.samples.resize(static_cast<std::size_t>(count));
            const std::size_t step = static_cast<std::size_t>(f.bits / 8);
            const std::uint8_t* p = chunk + 8;
            // Stays inside the chunk: count * step equals frames * blockAlign, which is at most
            // `length`.
            for (float& s : out.samples) {
                s = sampleAt(p, f);
                p += step;
            }
            return out;
        }
        at += 8 + length + (length & 1);  // a chunk of odd size is followed by a pad byte
    }
}

}  // namespace platform
