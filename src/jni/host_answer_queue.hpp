#pragma once
// The host's answers on their way to the game thread. The host answers from whatever thread it
// likes (an ad network's callback thread, the UI thread); the game thread takes them all at the
// start of its next frame and hands them to the runtime as named-method messages, in the order
// they were pushed (so each sending thread's answers keep that thread's order).

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/native_host.hpp"
#include "session/session.hpp"

namespace jni {

class HostAnswerQueue final : public session::AnswerSource {
public:
    struct Answer {
        std::string objectName;
        std::string method;
        std::optional<std::string> value;  ///< nullopt: the host sent no value (Java null)
    };

    /// Any thread. The strings are the queue's own copies. While the queue is closed the answer
    /// is dropped (false): there is no game for it.
    bool push(Answer answer);

    /// Game thread: queues every answer pushed so far on `queue`, oldest first, and empties
    /// this one. Returns how many were moved. An answer pushed meanwhile waits for the next call.
    std::size_t moveInto(platform::MessageQueue& queue);
    /// The session's step: moveInto the runtime.
    void deliverAnswers(platform::Runtime& runtime, double seconds) override;

    /// From now on answers are taken (a game runs).
    void open();
    /// Drops every waiting answer and every later one until open() (the game has stopped).
    void close();

    [[nodiscard]] std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<Answer> waiting_;  ///< guarded by mutex_
    bool open_ = false;            ///< guarded by mutex_
    std::vector<Answer> taking_;   ///< game thread only: the batch being handed over
};

}  // namespace jni
