#pragma once
// Timed sequences as C++20 coroutines.
//
//     Sequence Countdown() {
//         log("started");
//         co_await waitSeconds(3);   // scaled seconds: stands still while the time scale is 0
//         co_await waitRealSeconds(1);
//         co_await nextFrame();
//         co_await endOfFrame();     // end of this frame, after late steps
//     }
//     startSequence("Countdown", Countdown());
//
// The sequence runs at once up to its first wait; a wait resumes no earlier than the next frame
// (except endOfFrame, later in the same frame). The owning component's object owns the coroutine
// frame: leaving the active hierarchy or being destroyed destroys it at the suspension point, so
// its locals' destructors run. Take coroutine parameters by value, and never put co_await inside
// a braced initialiser (g++ 12).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/core/handle.hpp"

namespace platform {

class Scheduler;

/// The scheduler's list of sequences waiting for the next frame. A sequence ended while it waits
/// leaves an empty entry behind; the scheduler resumes the entries present when a frame begins, so
/// one queued during a frame is never resumed in that same frame.
using NextFrameList = std::vector<std::coroutine_handle<>>;

class Sequence {
public:
    /// `promise_type::state` bits.
    enum StateBit : std::uint8_t {
        kRunning = 1,           ///< being resumed now
        kInNextFramePass = 2,   ///< resumed by the next-frame pass, which keeps its entry...
        kWaitsAgain = 4,        ///< ...when it waits for the next frame again
        kCancelled = 8,         ///< stopped while running: ends when it next suspends
    };
    static constexpr std::uint32_t kNotListed = 0xffffffffu;

    struct promise_type {
        Scheduler* scheduler = nullptr;  ///< of the runtime that runs it
        SequenceHandle self;
        std::exception_ptr error;
        /// The scheduler's next-frame list, and this sequence's entry in it (or kNotListed). The
        /// scheduler clears the entry when the sequence ends, so the list never names a destroyed
        /// coroutine and resuming from it needs no lookup.
        NextFrameList* nextFrame = nullptr;
        std::uint32_t nextFramePos = kNotListed;
        std::uint8_t state = 0;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        /// Queues this sequence for the next frame. Resumed by the next-frame pass, it keeps
        /// the entry it has.
        void waitNextFrame(std::coroutine_handle<> self) {
            if (state & kInNextFramePass) [[likely]]
                state |= kWaitsAgain;
            else
                listNextFrame(self);
        }
        /// Out of line, so that a sequence's own code stays small on the path it takes each frame.
        [[gnu::noinline]] void listNextFrame(std::coroutine_handle<> self);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (h_) h_.destroy();
    }

    /// Hands the coroutine frame to the runtime.
    [[nodiscard]] Handle release() { return std::exchange(h_, {}); }

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle h_;
};

enum class WaitKind { ScaledSeconds, RealSeconds, NextFrame, EndOfFrame };

/// The awaitable behind every wait. It lives in the coroutine frame; queuing it allocates nothing.
struct SequenceWait {
    WaitKind kind;
    double seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

[[nodiscard]] inline SequenceWait waitSeconds(double scaledSeconds) {
    return {WaitKind::ScaledSeconds, scaledSeconds};
}
[[nodiscard]] inline SequenceWait waitRealSeconds(double realSeconds) {
    return {WaitKind::RealSeconds, realSeconds};
}
/// Waiting for the next frame queues the coroutine straight into the scheduler's list.
struct NextFrameWait {
    /// Seen as a general wait, it goes through the scheduler like the others.
    operator SequenceWait() const { return {WaitKind::NextFrame, 0.0}; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { h.promise().waitNextFrame(h); }
    void await_resume() const noexcept {}
};

[[nodiscard]] inline NextFrameWait nextFrame() { return {}; }
[[nodiscard]] inline SequenceWait endOfFrame() { return {WaitKind::EndOfFrame, 0.0}; }

}  // namespace platform
