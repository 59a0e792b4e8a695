// Delayed calls: a named method run after scaled seconds, never cancelled by the system, dropped
// only when its component is gone.

#include <cstdint>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "test_world.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::Recorder;
using cargo_test::TestWorld;
using Notices = std::vector<std::string>;

namespace {

// Component whose methods leave a trace of having run, so a test can tell when a delayed call
// arrived and on which instance.
class DcTarget : public Component {
public:
    // invoke finds a method by the name registered here, so a method left out would be reported as
    // missing even though the class has it.
    static void describe(ClassBuilder<DcTarget>& c) {
        c.name("DcTarget").method<&DcTarget::Ring>("Ring").method<&DcTarget::Fail>("Fail").method<&DcTarget::Take>("Take");
    }
    // Ring adds the number of the frame it ran in, Take adds its argument; one entry is one call.
    std::vector<std::uint64_t> rangIn;
    void Ring() { rangIn.push_back(runtime().time().frameCount); }
    // The exception text ends up in the expected log line of ProblemsAreLoggedAsOneLine.
    void Fail() { throw std::runtime_error("cannot ring"); }
    void Take(int n) { rangIn.push_back(static_cast<std::uint64_t>(n)); }
};

// One thing done to the target, its object or its parent between queueing the call and its due
// time, and whether the call must still run.
struct SurviveCase {
    const char* name;
    std::function<void(Runtime&, SceneObject& parent, SceneObject& object, DcTarget&)> action;
    bool runs;
};

}  // namespace

TEST(DelayedCall, RunsAfterScaledSecondsWhateverHappensToTheObject) {
    const std::vector<SurviveCase> cases = {
        {"nothing", [](Runtime&, SceneObject&, SceneObject&, DcTarget&) {}, true},
        {"object deactivated", [](Runtime&, SceneObject&, SceneObject& o, DcTarget&) { o.setActive(false); }, true},
        {"parent deactivated", [](Runtime&, SceneObject& p, SceneObject&, DcTarget&) { p.setActive(false); }, true},
        {"component disabled", [](Runtime&, SceneObject&, SceneObject&, DcTarget& t) { t.setEnabled(false); }, true},
        {"sequences stopped", [](Runtime&, SceneObject&, SceneObject&, DcTarget& t) { t.stopAllSequences(); }, true},
        {"component destroyed", [](Runtime& rt, SceneObject&, SceneObject&, DcTarget& t) { rt.destroy(t); }, false},
        {"object destroyed", [](Runtime& rt, SceneObject&, SceneObject& o, DcTarget&) { rt.destroy(o); }, false},
        {"parent destroyed", [](Runtime& rt, SceneObject& p, SceneObject&, DcTarget&) { rt.destroy(p); }, false},
    };
    for (const SurviveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        SceneObject& p = w.rt().createObject("P");
        SceneObject& o = w.rt().createObject("O", &p);
        auto& target = o.addComponent<DcTarget>();
        // Queued at frame 10 with 2.0 s to go, which is 120 frames of 1/60 s, the call is due in
        // frame 130.
        w.frames(10);
        target.invoke("Ring", 2.0);
        c.action(w.rt(), p, o, target);
        // One frame passes before the new component is made, so that a destroyed target is gone by
        // then.
        w.frames(1);
        // Takes the component slot a destroyed target left: the call must not reach it.
        auto& fresh = w.rt().createObject("Fresh").addComponent<DcTarget>();
        // Together with the single frame above this makes the 120 frames, so the run stops in the
        // very frame the call is due.
        w.frames(119);
        // Where the call must not run the target itself has been destroyed, so its reference may
        // not be read; the untouched new component and the empty log are the evidence then.
        if (c.runs) {
            EXPECT_EQ(target.rangIn, (std::vector<std::uint64_t>{130}));
        }
        EXPECT_TRUE(fresh.rangIn.empty());
        EXPECT_TRUE(w.logLines().empty());
    }
}

TEST(DelayedCall, HeldWhileTimeStandsStill) {
    TestWorld w;
    auto& t = w.rt().createObject("O").addComponent<DcTarget>();
    t.invoke("Ring", 1.0);
    w.frames(30);
    w.rt().setTimeScale(0);
    // These frames count but add no scaled time: half of the second was used before them and half
    // comes after, so the call runs in frame 30 + 600 + 30 = 660.
    w.frames(600);
    EXPECT_TRUE(t.rangIn.empty());
    w.rt().setTimeScale(1);
    w.frames(30);
    EXPECT_EQ(t.rangIn, (std::vector<std::uint64_t>{660}));
}

TEST(DelayedCall, DueOrderAndNeverInTheFrameItWasQueued) {
    TestWorld w;
    SceneObject& o = w.rt().createObject("O");
    auto& r = o.addComponent<Recorder>();
    // Lets the notices of the component's start come and go, so that clearing them leaves just
    // those of the delayed calls.
    w.frames(1);
    notices().clear();
    r.invoke("Ping", 0.5);
    r.invoke("Say", 0.25);  // a string method called without a value gets the empty text
    r.invoke("Ping", 0.25);
    // Queued last but due first: a zero delay still waits for the next frame, and overtakes the
    // calls with a longer delay.
    r.invoke("Ping", 0.0);
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"O.Ping"}));
    // Frame 15 after queueing, where 15/60 = 0.25 s is reached; the last call follows at frame 30.
    w.frames(14);
    EXPECT_EQ(notices(), (Notices{"O.Ping", "O.Say:", "O.Ping"}));  // equal due times keep their order
    w.frames(15);
    EXPECT_EQ(notices(), (Notices{"O.Ping", "O.Say:", "O.Ping", "O.Ping"}));
}

TEST(DelayedCall, ProblemsAreLoggedAsOneLine) {
    struct Case {
        const char* method;
        std::string line;
        bool atOnce;  ///< logged when queued rather than when due
    };
    const std::vector<Case> cases = {
        {"Nope", "delayed call of \"Nope\" on \"O\": DcTarget has no such method", true},
        {"Take", "delayed call of \"Take\" on \"O\": the method needs an argument", false},
        {"Fail", "DcTarget.Fail on \"O\" failed: cannot ring", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        TestWorld w;
        auto& t = w.rt().createObject("O").addComponent<DcTarget>();
        auto& after = w.rt().createObject("After").addComponent<DcTarget>();
        // An unknown name does not throw at the caller. It is logged here and nothing stays
        // queued, so the log must not grow when the time comes.
        t.invoke(c.method, 0.5);
        // Due in the same frame as the faulty call but queued after it, so it runs only if the
        // failure does not end the handling of that frame.
        after.invoke("Ring", 0.5);
        EXPECT_EQ(w.logLines().size(), c.atOnce ? 1u : 0u);
        w.frames(30);
        EXPECT_EQ(w.logLines(), (std::vector<std::string>{c.line}));
        EXPECT_EQ(after.rangIn, (std::vector<std::uint64_t>{30}));  // the frame went on
    }
}
