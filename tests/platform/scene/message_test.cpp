// Calls by name and named-method messages: who receives them, argument conversion, and errors
// raised by the method.

#include <stdexcept>

#include <gtest/gtest.h>

#include "test_world.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::Recorder;
using cargo_test::TestWorld;
using Notices = std::vector<std::string>;
using Lines = std::vector<std::string>;

namespace {

// Shares the method name Ping with Recorder, so one message can reach components of two classes,
// while Scale and Fail exist only here and single this class out.
class MsgOther : public Component {
public:
    static void describe(ClassBuilder<MsgOther>& c) {
        // Callers reach a method by the string given here, so each string has to match the name
        // used in the case tables below.
        c.name("MsgOther").method<&MsgOther::Ping>("Ping").method<&MsgOther::Fail>("Fail").method<&MsgOther::Scale>("Scale");
    }
    void Ping() { notices().push_back("Other.Ping"); }
    // The exception's text becomes the tail of the expected log line, after "failed: ".
    void Fail() { throw std::runtime_error("no can do"); }
    // Scaling by ten and cutting to an int keeps float formatting out of the notice: "2.5" arrives
    // as 2.5f and is recorded as 25.
    void Scale(float f) { notices().push_back("Other.Scale:" + std::to_string(static_cast<int>(f * 10))); }
};

}  // namespace

TEST(Message, ReachesEveryComponentThatHasTheMethod) {
    struct Case {
        const char* method;
        std::optional<std::string> value;
        // Counts the components whose method was really called. One that throws still counts (Fail
        // gives 1); one whose argument could not be converted does not (Count with "x" gives 0).
        int ran;
        Notices notices;
        Lines log;
    };
    // With "x", both Recorders refuse the value, so the same line is expected twice, while
    // MsgOther has no Count and adds nothing. The "no component" line is expected only when none
    // of the three has the method.
    const std::vector<Case> cases = {
        {"Ping", std::nullopt, 3, {"One.Ping", "Other.Ping", "Two.Ping"}, {}},
        {"Say", "hi", 2, {"One.Say:hi", "Two.Say:hi"}, {}},
        {"Count", "12", 2, {"One.Count:12", "Two.Count:12"}, {}},
        {"Scale", "2.5", 1, {"Other.Scale:25"}, {}},
        {"Nope", std::nullopt, 0, {}, {"no component of \"A\" has the method \"Nope\""}},
        {"Count",
         "x",
         0,
         {},
         {"Recorder.Count on \"A\" cannot take the value \"x\"", "Recorder.Count on \"A\" cannot take the value \"x\""}},
        {"Fail", std::nullopt, 1, {}, {"MsgOther.Fail on \"A\" failed: no can do"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        TestWorld w;
        SceneObject& a = w.rt().createObject("A");
        a.addComponent<Recorder>().label = "One";
        a.addComponent<MsgOther>();
        a.addComponent<Recorder>().label = "Two";
        // Adding the components already sent created and enabled notices; without this they would
        // precede the expected ones.
        notices().clear();
        // Naming MethodArg gives both branches a common type; a plain string and nullopt have
        // none.
        const int ran = w.rt().sendMessage(a, c.method, c.value ? MethodArg(*c.value) : std::nullopt);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(notices(), c.notices);
        EXPECT_EQ(w.logLines(), c.log);
    }
}

TEST(Message, QueuedMessagesArriveAtTheStartOfTheNextFrame) {
    TestWorld w;
    SceneObject& a = w.rt().createObject("A");
    a.addComponent<Recorder>();
    SceneObject& hidden = w.rt().createObject("Hidden");
    hidden.addComponent<Recorder>();
    hidden.setActive(false);
    // Lets A's started notice pass now, so that the frame that delivers the messages adds nothing
    // but theirs.
    w.frames(1);
    notices().clear();
    w.rt().queueMessage("A", "Say", "host");
    w.rt().queueMessage("Hidden", "Ping", std::nullopt);
    w.rt().queueMessage("Ghost", "Ping", std::nullopt);
    EXPECT_EQ(notices(), Notices{});
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"A.Say:host"}));
    // An inactive object is answered just like one that does not exist, and the lines keep the
    // order of queueing.
    EXPECT_EQ(w.logLines(), (Lines{"message \"Ping\" for \"Hidden\" dropped: no active object of that name",
                                   "message \"Ping\" for \"Ghost\" dropped: no active object of that name"}));
    w.frames(1);
    EXPECT_EQ(notices().size(), 1u);  // delivered once
}

// A host flooding an object that is not there: each object and method is said once, then its
// count at the 10th, 100th... answer, across frames; a huge name is cut, and ever new names
// share one count past the first few hundred.
TEST(Message, AFloodOfAnswersForAMissingObjectIsSaidOnceThenCounted) {
    TestWorld w;
    for (int i = 0; i < 200000; ++i) w.rt().queueMessage("Ghost", "setEmail", "x");
    w.rt().queueMessage("Ghost", "setPolicy", std::nullopt);
    w.frames(1);
    // Raises the count from 200000 to 200050, which passes no power of ten, so no line is added. A
    // count restarted in each frame would log the first and the 10th again.
    for (int i = 0; i < 50; ++i) w.rt().queueMessage("Ghost", "setEmail", "x");
    w.frames(1);
    const std::string ghost = "message \"setEmail\" for \"Ghost\" dropped";
    EXPECT_EQ(w.logLines(), (Lines{ghost + ": no active object of that name",
                                   ghost + " 10 times so far: no active object of that name",
                                   ghost + " 100 times so far: no active object of that name",
                                   ghost + " 1000 times so far: no active object of that name",
                                   ghost + " 10000 times so far: no active object of that name",
                                   ghost + " 100000 times so far: no active object of that name",
                                   "message \"setPolicy\" for \"Ghost\" dropped: no active object of that name"}));

    w.log->clear();
    // The name is 16777216 letters plus one byte that is not valid UTF-8. That byte lies beyond
    // the cut, so it shows only in the stated total of 16777217.
    w.rt().queueMessage(std::string(16 << 20, 'N') + "\xFF", "Ping", std::nullopt);
    w.frames(1);
    // Must stop the test on failure, since the next check reads element 0.
    ASSERT_EQ(w.logLines().size(), 1u);
    EXPECT_EQ(w.logLines()[0], "message \"Ping\" for \"" + std::string(kLogTextLimit, 'N') + "... (cut, " +
                                   std::to_string((16 << 20) + 1) +
                                   " bytes in all)\" dropped: no active object of that name");

    w.log->clear();
    for (int i = 0; i < 10000; ++i) w.rt().queueMessage("Ghost" + std::to_string(i), "Ping", std::nullopt);
    w.frames(1);
    // The known pairs are Ghost with setEmail, Ghost with setPolicy, and the huge name with Ping.
    // Clearing the log does not forget them, so they still take up three keys.
    const std::size_t keys = RepeatedLines::kMaxKeys - 3;  // three pairs are known already
    // The other 10000 - keys messages share one count. It has to reach 1000 for the fourth line,
    // so this holds only while kMaxKeys is at most 9003.
    ASSERT_EQ(w.logLines().size(), keys + 4);              // then 1, 10, 100, 1000 of the others
    EXPECT_EQ(w.logLines().back(), "messages for objects and methods beyond the first " +
                                       std::to_string(RepeatedLines::kMaxKeys) + " dropped 1000 times so far");
}

TEST(Message, CallByNameReportsItsStatus) {
    struct Case {
        const char* method;
        MethodArg arg;
        CallStatus status;
        Lines log;
    };
    // The status covers finding the method and converting its argument, not how the method ended:
    // Fail throws and is still Done, with the error in the log. Unlike sendMessage, a bad argument
    // or unknown method logs nothing here, leaving the caller to act on the status.
    const std::vector<Case> cases = {
        {"Ping", std::nullopt, CallStatus::Done, {}},
        {"Scale", "0.5", CallStatus::Done, {}},
        {"Scale", "half", CallStatus::BadArgument, {}},
        {"Scale", std::nullopt, CallStatus::BadArgument, {}},
        {"Nope", std::nullopt, CallStatus::NoSuchMethod, {}},
        {"Fail", std::nullopt, CallStatus::Done, {"MsgOther.Fail on \"A\" failed: no can do"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        TestWorld w;
        SceneObject& a = w.rt().createObject("A");
        auto& other = a.addComponent<MsgOther>();
        EXPECT_EQ(w.rt().callMethod(other, c.method, c.arg), c.status);
        EXPECT_EQ(w.logLines(), c.log);
        w.frames(1);  // the frame goes on after a failed call
    }
}
