#pragma once
// Interleaved 16-bit stereo frames handed from the game thread to the thread that plays them (a
// phone app's audio writer): a ring of fixed size with one writer and one reader, lock-free and
// wait-free on both sides. Neither side allocates or takes a lock after construction.
//
// Indices. Both indices count frames since the stream was made (64 bits: they never wrap); the
// writer alone moves `write_`, the reader alone moves `read_`. The frames between them are the
// reader's to copy and the writer never touches them.
//
// Falling behind. A write that does not fit is dropped whole (the game thread never waits) and
// counted, and the frames still waiting are marked stale: the reader's next read skips them, so
// after the gap the sound is in step with the game again instead of lagging by a full ring.
//
// Open and closed. A closed stream reads nothing (0 frames). open() and close() also mark what
// is waiting as stale: a new game does not begin with the last frames of the previous one.
//
// Readers. One read at a time: a read that finds another under way returns 0 frames at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class PcmStream {
public:
    static constexpr int kChannels = 2;
    /// Frames held by default: 2^15 at 48 kHz, about 0.68 s.
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 15;

    /// `capacityFrames` is rounded up to a power of two (at least 2). Starts closed.
    explicit PcmStream(std::size_t capacityFrames = kDefaultCapacity);
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    [[nodiscard]] std::size_t capacity() const { return capacity_; }

    // Writer (one thread) ---------------------------------------------------------------------

    /// Appends `frames` frames (2 samples each); false, with nothing appended, when they do not
    /// fit: they are counted as dropped and what is waiting is marked stale.
    bool write(const std::int16_t* samples, std::size_t frames);
    /// Starts reading from what is written next.
    void open();
    /// Reads nothing until open() again.
    void close();
    /// Frames appended since the stream was made.
    [[nodiscard]] std::uint64_t written() const { return write_.load(std::memory_order_relaxed); }
    /// Frames that did not fit.
    [[nodiscard]] std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

    // Reader (any thread, one at a time) ----------------------------------------------------------

    /// Copies up to `maxFrames` waiting frames into `out` (2 samples each); returns how many.
    std::size_t read(std::int16_t* out, std::size_t maxFrames);

    /// Hands up to `maxFrames` waiting frames to `sink(const std::int16_t* samples, std::size_t
    /// frames, std::size_t offsetFrames)` straight from the ring, in one or two contiguous pieces;
    /// returns how many. The pieces are only valid during the call. The sink must not throw.
    template <class Sink>
    std::size_t readInto(std::size_t maxFrames, Sink&& sink) {
        ReadGuard guard(*this);
        if (!guard.owns() || !open_.load(std::memory_order_acquire)) return 0;
        std::uint64_t r = read_.load(std::memory_order_relaxed);
        const std::uint64_t stale = staleBefore_.load(std::memory_order_acquire);
        if (stale > r) r = stale;
        const std::uint64_t w = write_.load(std::memory_order_acquire);
        const auto n = static_cast<std::size_t>(
            w - r < static_cast<std::uint64_t>(maxFrames) ? w - r : maxFrames);
        const std::size_t at = static_cast<std::size_t>(r) & (capacity_ - 1);
        const std::size_t first = n < capacity_ - at ? n : capacity_ - at;
        if (first > 0) sink(samples_.get() + at * kChannels, first, std::size_t{0});
        if (n > first) sink(samples_.get(), n - first, first);
        read_.store(r + n, std::memory_order_release);
        return n;
    }

private:
    class ReadGuard {
    public:
        explicit ReadGuard(PcmStream& s)
            : s_(s), owns_(!s.reading_.test_and_set(std::memory_order_acquire)) {}
        ~ReadGuard() {
            if (owns_) s_.reading_.clear(std::memory_order_release);
        }
        ReadGuard(const ReadGuard&) = delete;
        ReadGuard& operator=(const ReadGuard&) = delete;
        [[nodiscard]] bool owns() const { return owns_; }

    private:
        PcmStream& s_;
        bool owns_;
    };

    std::size_t capacity_;
    std::unique_ptr<std::int16_t[]> samples_;  ///< capacity_ frames
    alignas(64) std::atomic<std::uint64_t> write_{0};
    std::atomic<std::uint64_t> staleBefore_{0};  ///< the reader skips frames before this index
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<bool> open_{false};
    alignas(64) std::atomic<std::uint64_t> read_{0};
    std::atomic_flag reading_;
};

}  // namespace platform
