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

#include "platform/handle.hpp"

namespace platform {

class Runtime;

/// A sequence waiting for the next frame. The runtime takes the waits queued so far when a frame
/// begins, so one queued during a frame is never resumed in that same frame.
struct FrameWait {
    std::uint32_t index;
    std::uint32_t generation;
};

class Sequence {
public:
    struct promise_type {
        Runtime* runtime = nullptr;
        SequenceHandle self;
        std::exception_ptr error;
        /// The runtime's next-frame queue: the commonest wait skips the runtime.
        std::vector<FrameWait>* nextFrameWaits = nullptr;
        /// Set while the runtime's next-frame pass resumes this sequence: waiting for the next
        /// frame again then only raises `waitsAgain`, and the pass keeps its entry.
        bool inNextFramePass = false;
        bool waitsAgain = false;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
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
/// Waiting for the next frame queues two words straight into the runtime's list.
struct NextFrameWait {
    /// Seen as a general wait, it goes through the runtime like the others.
    operator SequenceWait() const { return {WaitKind::NextFrame, 0.0}; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        auto& p = h.promise();
        if (p.inNextFramePass)
            p.waitsAgain = true;
        else
            p.nextFrameWaits->push_back(FrameWait{p.self.index, p.self.generation});
    }
    void await_resume() const noexcept {}
};

[[nodiscard]] inline NextFrameWait nextFrame() { return {}; }
[[nodiscard]] inline SequenceWait endOfFrame() { return {WaitKind::EndOfFrame, 0.0}; }

}  // namespace platform
