/*
 * Carries answers between threads through two vectors. push fills one under the lock; moveInto
 * swaps it for the empty other and drains the batch unlocked. The open flag starts false, so push
 * refuses answers until open() runs.
 */
#include "jni/host_answer_queue.hpp"

namespace jni {

bool HostAnswerQueue::push(Answer answer) {
    const std::lock_guard lock(mutex_);
    if (!open_) return false;
    waiting_.push_back(std::move(answer));
    return true;
}

std::size_t HostAnswerQueue::moveInto(platform::MessageQueue& queue) {
    {
        // Only the swap happens under the lock: a sender never waits for the game to run.
        const std::lock_guard lock(mutex_);
        taking_.swap(waiting_);
    }
    const std::size_t count = taking_.size();
    for (Answer& a : taking_)
        queue.queueMessage(std::move(a.objectName), std::move(a.method), std::move(a.value));
    // Must end empty: the next swap makes this vector the senders' waiting_. Its capacity is kept
    // for reuse.
    taking_.clear();
    return count;
}

void HostAnswerQueue::open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
}

void HostAnswerQueue::close() {
    const std::lock_guard lock(mutex_);
    open_ = false;
    waiting_.clear();
}

std::size_t HostAnswerQueue::size() const {
    const std::lock_guard lock(mutex_);
    return waiting_.size();
}

void HostAnswerQueue::deliverAnswers(platform::Runtime& runtime, double) {
    (void)moveInto(runtime);
}

}  // namespace jni
