// Scheduler: sequences · waits and delayed calls · the frame's passes.

#include "platform/scene/scheduler.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/scene/class_registry.hpp"
#include "platform/scene/runtime.hpp"

namespace platform {

namespace {
/// Due times are sums of frame durations; this absorbs their rounding so that a 3 s wait ends
/// after exactly 180 frames of 1/60 s.
constexpr double kDueEpsilon = 1e-7;

template <class Vec>
void swapRemove(Vec& v, typename Vec::value_type x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}
}  // namespace

void SequenceWait::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->queueWait(h, kind, seconds);
}

void Sequence::promise_type::listNextFrame(std::coroutine_handle<> self) {
    nextFramePos = static_cast<std::uint32_t>(nextFrame->size());
    nextFrame->push_back(self);
}

Scheduler::Scheduler(Runtime& runtime, const FrameTime& time) : runtime_(runtime), time_(time) {
    scaledTimers_.reserve(256);
    realTimers_.reserve(64);
    nextFrame_.reserve(64);
    endOfFrameWaits_.reserve(64);
    endOfFrameRunning_.reserve(64);
    timerStash_.reserve(64);
}

// Sequences ------------------------------------------------------------------------------------

std::uint32_t Scheduler::allocSlot() {
    if (!freeSequences_.empty()) {
        const std::uint32_t i = freeSequences_.back();
        freeSequences_.pop_back();
        return i;
    }
    sequences_.push_back({});
    return static_cast<std::uint32_t>(sequences_.size() - 1);
}

SequenceHandle Scheduler::start(Component& owner, const char* name, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return {};
    if (owner.life_.destroyed() || !owner.object().activeInHierarchy() ||
        !owner.object().scene()->playing) {
        runtime_.log().error(std::string("sequence \"") + name + "\" of " + owner.classInfo().name +
                             " not started: object \"" + owner.object().name() + "\" is inactive");
        h.destroy();
        return {};
    }
    const std::uint32_t idx = allocSlot();
    const std::uint32_t gen = nextGeneration();
    sequences_[idx] = SequenceSlot{h, gen, owner.handle(), name};
    h.promise().scheduler = this;
    h.promise().self = {idx, gen};
    h.promise().nextFrame = &nextFrame_;
    owner.sequences_.push_back(idx);
    resume(idx, gen);
    return {idx, gen};
}

void Scheduler::stop(Component& owner) {
    for (std::size_t i = owner.sequences_.size(); i-- > 0;) {
        if (i >= owner.sequences_.size()) continue;
        const std::uint32_t idx = owner.sequences_[i];
        std::uint8_t& state = sequences_[idx].coroutine.promise().state;
        if (state & Sequence::kRunning)
            state |= Sequence::kCancelled;  // ends when it next suspends
        else
            finish(idx);
    }
}

void Scheduler::release(Component& owner) {
    for (std::uint32_t s : owner.sequences_) {
        auto h = sequences_[s].coroutine;
        if (!h) continue;
        if (h.promise().state & Sequence::kRunning) {
            h.promise().state |= Sequence::kCancelled;  // its resumer ends it
            continue;
        }
        unlistNextFrame(h);
        sequences_[s] = {};
        freeSequences_.push_back(s);
        h.destroy();
    }
    owner.sequences_.clear();
}

void Scheduler::destroyAll() {
    for (std::uint32_t i = 0; i < sequences_.size(); ++i)
        if (sequences_[i].coroutine) {
            auto h = sequences_[i].coroutine;
            sequences_[i] = {};
            h.destroy();
        }
}

void Scheduler::resume(std::uint32_t idx, std::uint32_t gen) {
    if (idx >= sequences_.size()) return;
    // A free slot has generation 0, which no handle carries.
    if (sequences_[idx].generation != gen) return;
    const Sequence::Handle h = sequences_[idx].coroutine;
    Sequence::promise_type& p = h.promise();
    if (p.state & Sequence::kRunning) return;
    p.state = Sequence::kRunning;
    h.resume();
    const std::uint8_t state = p.state;
    p.state = 0;
    // An error ends the coroutine too (it reaches its final suspension).
    if (h.done() || (state & Sequence::kCancelled)) [[unlikely]]
        endResumed(idx);
}

void Scheduler::unlistNextFrame(Sequence::Handle h) {
    Sequence::promise_type& p = h.promise();
    if (p.nextFramePos == Sequence::kNotListed) return;
    nextFrame_[p.nextFramePos] = {};
    p.nextFramePos = Sequence::kNotListed;
}

void Scheduler::endResumed(std::uint32_t idx) {
    SequenceSlot& s = sequences_[idx];
    if (std::exception_ptr error = s.coroutine.promise().error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        if (Component* owner = runtime_.resolve(s.owner))
            runtime_.reportError(*owner, s.name, what);
    }
    finish(idx);
}

void Scheduler::finish(std::uint32_t idx) {
    SequenceSlot& s = sequences_[idx];
    Sequence::Handle h = s.coroutine;
    if (!h) return;
    if (Component* owner = runtime_.resolve(s.owner)) swapRemove(owner->sequences_, idx);
    unlistNextFrame(h);
    s = {};
    freeSequences_.push_back(idx);
    h.destroy();
}

// Waits and delayed calls ----------------------------------------------------------------------

void Scheduler::queueWait(Sequence::Handle h, WaitKind kind, double seconds) {
    if (!(seconds > 0)) seconds = 0;  // also catches NaN
    const SequenceHandle self = h.promise().self;
    // Each wait is built in place: a Timer assembled on the stack and then copied in would make
    // the copy's wide loads wait on the narrow stores that built it, on every resume.
    auto queue = [&](std::vector<Timer>& list, double due) {
        list.emplace_back(due, timerOrder_++, time_.frameCount, self.index, self.generation,
                          nullptr);
    };
    switch (kind) {
        case WaitKind::ScaledSeconds:
            queue(scaledTimers_, time_.time + seconds);
            std::push_heap(scaledTimers_.begin(), scaledTimers_.end(), TimerLater{});
            break;
        case WaitKind::RealSeconds:
            queue(realTimers_, time_.realTime + seconds);
            std::push_heap(realTimers_.begin(), realTimers_.end(), TimerLater{});
            break;
        case WaitKind::NextFrame:
            h.promise().waitNextFrame(h);
            break;
        case WaitKind::EndOfFrame:
            queue(endOfFrameWaits_, 0);
            break;
    }
}

void Scheduler::invokeLater(Component& c, std::string_view method, double seconds) {
    const MethodInfo* m = c.classInfo().findMethod(method);
    if (!m) {
        runtime_.log().error("delayed call of \"" + std::string(method) + "\" on \"" +
                             c.object().name() + "\": " + c.classInfo().name +
                             " has no such method");
        return;
    }
    if (!(seconds > 0)) seconds = 0;
    const ComponentHandle target = c.handle();
    scaledTimers_.push_back(Timer{time_.time + seconds, timerOrder_++, time_.frameCount,
                                  target.index, target.generation, m});
    std::push_heap(scaledTimers_.begin(), scaledTimers_.end(), TimerLater{});
}

// The frame's passes ---------------------------------------------------------------------------

void Scheduler::runDue() {
    runNextFramePass();
    runTimerHeap(scaledTimers_, time_.time);
    runTimerHeap(realTimers_, time_.realTime);
}

void Scheduler::runNextFramePass() {
    // The entries present when the frame began are this frame's; a sequence that waits for the
    // next frame again keeps its entry, compacted in place, and what was queued meanwhile moves
    // down behind the kept ones. Every entry names a live coroutine or none (see
    // unlistNextFrame), so a resume here needs no slot lookup.
    const std::size_t taken = nextFrameTaken_;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < taken; ++i) {
        const std::coroutine_handle<> entry = nextFrame_[i];
        if (!entry) continue;
        const Sequence::Handle h = Sequence::Handle::from_address(entry.address());
        Sequence::promise_type& p = h.promise();
        // Never running: a running sequence waits for nothing, and the entry of the one running
        // now is behind the pass.
        p.state = Sequence::kRunning | Sequence::kInNextFramePass;
        h.resume();
        const std::uint8_t state = p.state;
        if (h.done() || (state & Sequence::kCancelled)) [[unlikely]] {
            p.state = 0;
            endResumed(p.self.index);  // clears its entry
            continue;
        }
        p.state = 0;
        if (state & Sequence::kWaitsAgain) {
            if (kept != i) [[unlikely]] {
                p.nextFramePos = static_cast<std::uint32_t>(kept);
                nextFrame_[kept] = entry;
            }
            ++kept;
        } else {
            p.nextFramePos = Sequence::kNotListed;
        }
    }
    if (kept != taken) {
        for (std::size_t i = taken; i < nextFrame_.size(); ++i) {
            const std::coroutine_handle<> entry = nextFrame_[i];
            if (!entry) continue;
            Sequence::Handle::from_address(entry.address()).promise().nextFramePos =
                static_cast<std::uint32_t>(kept);
            nextFrame_[kept++] = entry;
        }
        nextFrame_.resize(kept);
    }
    nextFrameTaken_ = 0;
}

void Scheduler::runTimerHeap(std::vector<Timer>& heap, double now) {
    timerStash_.clear();
    while (!heap.empty() && heap.front().due <= now + kDueEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), TimerLater{});
        const Timer t = heap.back();
        heap.pop_back();
        if (t.frame >= time_.frameCount) {
            timerStash_.push_back(t);
            continue;
        }
        if (t.method) {
            if (Component* c = runtime_.resolve(ComponentHandle{t.index, t.generation})) {
                CallStatus status = CallStatus::Done;
                runtime_.guarded(*c, t.method->name,
                                 [&] { status = t.method->invoke(*c, std::nullopt); });
                if (status == CallStatus::BadArgument)
                    runtime_.log().error("delayed call of \"" + t.method->name + "\" on \"" +
                                         c->object().name() + "\": the method needs an argument");
            }
        } else {
            resume(t.index, t.generation);
        }
    }
    for (const Timer& t : timerStash_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), TimerLater{});
    }
    timerStash_.clear();
}

void Scheduler::runEndOfFrameWaits() {
    // Waits queued from here on (a sequence that waits for the end of the frame again) belong to
    // the next frame's end.
    if (endOfFrameWaits_.empty()) return;
    endOfFrameRunning_.swap(endOfFrameWaits_);
    for (const Timer& t : endOfFrameRunning_) resume(t.index, t.generation);
    endOfFrameRunning_.clear();
}

}  // namespace platform
