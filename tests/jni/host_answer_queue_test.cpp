/*
 * Checks a queue that takes answers from several threads and hands them to the game's message
 * queue. An answer is accepted only between open and close, and push reports whether it was. The
 * game thread calls moveInto, which delivers what is waiting and returns how many it moved.
 */
#include "jni/host_answer_queue.hpp"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

namespace {

struct Message {
    std::string object, method;
    std::optional<std::string> value;
};

class RecordingQueue final : public platform::MessageQueue {
public:
    void queueMessage(std::string objectName, std::string method,
                      std::optional<std::string> value) override {
        messages.push_back({std::move(objectName), std::move(method), std::move(value)});
    }
    std::vector<Message> messages;
};

TEST(HostAnswerQueue, ThreadsSendingAtOnceKeepEachThreadsOrder) {
    constexpr int kThreads = 3;
    constexpr int kPerThread = 2000;
    jni::HostAnswerQueue answers;
    answers.open();
    RecordingQueue game;
    std::barrier together(kThreads);
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            // Senders wait for each other here so their pushes overlap; otherwise an early thread
            // could finish before the next began.
            together.arrive_and_wait();
            for (int n = 0; n < kPerThread; ++n)
                (void)answers.push({"sender" + std::to_string(t), std::to_string(n), std::nullopt});
        });
    // The game thread takes answers while they arrive, as frames do.
    std::size_t taken = 0;
    while (taken < kThreads * kPerThread) taken += answers.moveInto(game);
    for (auto& s : senders) s.join();

    ASSERT_EQ(game.messages.size(), std::size_t{kThreads * kPerThread});
    std::vector<int> next(kThreads, 0);
    for (const Message& m : game.messages) {
        // The last character is the sender's number, "sender2" giving 2, which holds only while
        // kThreads is at most ten.
        const int t = m.object.back() - '0';
        ASSERT_EQ(m.method, std::to_string(next[t])) << "from " << m.object;
        ++next[t];
    }
}

TEST(HostAnswerQueue, HandsOverValuesAndTheirAbsence) {
    jni::HostAnswerQueue answers;
    answers.open();
    // The explicit length keeps the NUL: 6 bytes for the two Chinese characters, 4 for the emoji
    // and 1 for the NUL make 11.
    EXPECT_TRUE(answers.push({"QK_EmailManager", "setEmail", std::string("客服😀\0x", 11)}));
    EXPECT_TRUE(answers.push({"AntiAddiction", "notAdult", std::nullopt}));
    RecordingQueue game;
    EXPECT_EQ(answers.moveInto(game), 2u);
    ASSERT_EQ(game.messages.size(), 2u);
    EXPECT_EQ(game.messages[0].value, std::string("客服😀\0x", 11));
    EXPECT_EQ(game.messages[1].value, std::nullopt);
    EXPECT_EQ(answers.moveInto(game), 0u) << "each answer is handed over once";
}

TEST(HostAnswerQueue, ClosedQueueDropsWaitingAndLaterAnswers) {
    jni::HostAnswerQueue answers;
    EXPECT_FALSE(answers.push({"o", "before open", std::nullopt}));
    answers.open();
    EXPECT_TRUE(answers.push({"o", "waiting", std::nullopt}));
    answers.close();
    EXPECT_FALSE(answers.push({"o", "after close", std::nullopt}));
    // Reopening proves that close discarded the waiting answer rather than keeping it for the next
    // open.
    answers.open();
    RecordingQueue game;
    EXPECT_EQ(answers.moveInto(game), 0u);
    EXPECT_TRUE(game.messages.empty());
}

}  // namespace
