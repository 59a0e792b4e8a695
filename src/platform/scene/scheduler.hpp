#pragma once
// The runtime's scheduler: timed sequences (their slots, start, stop and resume), the list of
// sequences waiting for the next frame, the three timer heaps (scaled time, real time, end of
// frame) and delayed calls. Owned by its runtime, which runs it in frame stages 6 and 8; it
// reads the runtime's frame time and finds components through the runtime's handles.
//
// Sections: sequences · waits and delayed calls · the frame's passes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/handle.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/sequence.hpp"

namespace platform {

class Runtime;
class Component;
struct MethodInfo;

class Scheduler {
public:
    Scheduler(Runtime& runtime, const FrameTime& time);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Sequences --------------------------------------------------------------------------------
    /// Runs the sequence up to its first wait; an owner that is gone or inactive gets none
    /// (logged).
    SequenceHandle start(Component& owner, const char* name, Sequence sequence);
    /// Ends every sequence of `owner` at its suspension point (a running one when it next
    /// suspends).
    void stop(Component& owner);
    /// Frees the sequences of a component that is being freed, without error reports.
    void release(Component& owner);
    /// Destroys every coroutine frame (the runtime is ending).
    void destroyAll();

    // Waits and delayed calls ------------------------------------------------------------------
    /// Queues a suspended sequence for its wait (from SequenceWait).
    void queueWait(Sequence::Handle h, WaitKind kind, double seconds);
    /// Calls `method` on the component after `seconds` of scaled time (logged when it has none).
    void invokeLater(Component& component, std::string_view method, double seconds);

    // The frame's passes -----------------------------------------------------------------------
    /// At the start of a frame: the next-frame waits queued so far are this frame's.
    void beginFrame() { nextFrameTaken_ = nextFrame_.size(); }
    /// Stage 6: next-frame waits, then scaled and real timers that are due.
    void runDue();
    /// Stage 8: the end-of-frame waits queued before it.
    void runEndOfFrameWaits();

private:
    /// Whether a sequence is running or stopped lives in its promise (`Sequence::StateBit`).
    struct SequenceSlot {
        Sequence::Handle coroutine;
        std::uint32_t generation = 0;
        ComponentHandle owner;
        const char* name = "";
    };
    /// A sleeping sequence or delayed call, keyed by due time; ties keep queuing order.
    struct Timer {
        // A constructor rather than an aggregate, so that emplace_back builds it in place with
        // every compiler (parenthesised aggregate initialisation is not in clang 14).
        Timer(double due_, std::uint64_t order_, std::uint64_t frame_, std::uint32_t index_,
              std::uint32_t generation_, const MethodInfo* method_)
            : due(due_), order(order_), frame(frame_), index(index_), generation(generation_),
              method(method_) {}
        double due;
        std::uint64_t order;
        std::uint64_t frame;  ///< frame in which it was queued: never resumed in that frame
        std::uint32_t index;
        std::uint32_t generation;
        const MethodInfo* method;  ///< delayed call; nullptr for a sequence
    };
    struct TimerLater {
        bool operator()(const Timer& a, const Timer& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };

    void resume(std::uint32_t index, std::uint32_t generation);
    void finish(std::uint32_t index);
    void endResumed(std::uint32_t index);
    void runNextFramePass();
    void runTimerHeap(std::vector<Timer>& heap, double now);
    /// Clears the sequence's entry in the next-frame list, if it has one, before it is destroyed.
    void unlistNextFrame(Sequence::Handle h);
    std::uint32_t allocSlot();

    Runtime& runtime_;
    const FrameTime& time_;  ///< the runtime's
    std::vector<SequenceSlot> sequences_;
    std::vector<std::uint32_t> freeSequences_;
    std::vector<Timer> scaledTimers_;  ///< min-heap on due scaled time
    std::vector<Timer> realTimers_;    ///< min-heap on due real time
    NextFrameList nextFrame_;          ///< sequences waiting for a next frame
    std::size_t nextFrameTaken_ = 0;   ///< entries queued before this frame began: resumed in it
    std::vector<Timer> endOfFrameWaits_;
    std::vector<Timer> endOfFrameRunning_;
    std::vector<Timer> timerStash_;
    std::uint64_t timerOrder_ = 0;
};

}  // namespace platform
