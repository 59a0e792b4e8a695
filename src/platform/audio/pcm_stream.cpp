/*
 * Moves frames through a power-of-two ring whose two indices only grow; masking one with capacity
 * - 1 gives its slot. Release stores paired with acquire loads hand over samples and freed slots.
 */
#include "platform/audio/pcm_stream.hpp"

#include <bit>
#include <cstring>

namespace platform {

PcmStream::PcmStream(std::size_t capacityFrames)
    : capacity_(std::bit_ceil(capacityFrames < 2 ? std::size_t{2} : capacityFrames)),
      samples_(new std::int16_t[capacity_ * kChannels]()) {}

bool PcmStream::write(const std::int16_t* samples, std::size_t frames) {
    if (frames == 0) return true;
    const std::uint64_t w = write_.load(std::memory_order_relaxed);
    // Acquire pairs with the reader's release of `read_`: slots counted as free here have already
    // been copied out, so overwriting them cannot tear a read.
    const std::uint64_t r = read_.load(std::memory_order_acquire);
    if (frames > capacity_ - static_cast<std::size_t>(w - r)) {
        dropped_.fetch_add(frames, std::memory_order_relaxed);
        staleBefore_.store(w, std::memory_order_release);
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(w) & (capacity_ - 1);
    // Splits at the ring's end: with capacity 8 and w = 14, three frames fill slots 6 and 7, then
    // slot 0.
    const std::size_t first = frames < capacity_ - at ? frames : capacity_ - at;
    std::memcpy(samples_.get() + at * kChannels, samples, first * kChannels * sizeof(std::int16_t));
    std::memcpy(samples_.get(), samples + first * kChannels,
                (frames - first) * kChannels * sizeof(std::int16_t));
    write_.store(w + frames, std::memory_order_release);
    return true;
}

void PcmStream::open() {
    // Marked before `open_` is set, so a reader that sees the stream open also sees the mark.
    staleBefore_.store(write_.load(std::memory_order_relaxed), std::memory_order_release);
    open_.store(true, std::memory_order_release);
}

void PcmStream::close() {
    open_.store(false, std::memory_order_release);
    staleBefore_.store(write_.load(std::memory_order_relaxed), std::memory_order_release);
}

std::size_t PcmStream::read(std::int16_t* out, std::size_t maxFrames) {
    return readInto(
        maxFrames, [out](const std::int16_t* s, std::size_t frames, std::size_t offset) {
            std::memcpy(out + offset * kChannels, s, frames * kChannels * sizeof(std::int16_t));
        });
}

}  // namespace platform
