// Timed sequences: when each kind of wait resumes, how sequences end with their object, and
// errors raised inside a step.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "test_world.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::Recorder;
using cargo_test::TestWorld;
using Notices = std::vector<std::string>;

namespace {

/// A sequence local that records its own end, to show that the frame was destroyed.
class Marker {
public:
    explicit Marker(std::string name) : name_(std::move(name)) {}
    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;
    ~Marker() { notices().push_back(name_ + " ended"); }

private:
    std::string name_;
};

class SqProbe : public Component {
public:
    static void describe(ClassBuilder<SqProbe>& c) { c.name("SqProbe"); }

    /// Waits a long time in steps; never gets past its last wait in these tests.
    Sequence Long(std::string tag) {
        Marker m(tag);
        notices().push_back(tag + " begin");
        co_await nextFrame();
        notices().push_back(tag + " step");
        co_await waitSeconds(1000);
        notices().push_back(tag + " finished");
    }

    Sequence SelfOff() {
        Marker m("SelfOff");
        co_await nextFrame();
        object().setActive(false);
        notices().push_back("SelfOff went on after deactivating");
        co_await nextFrame();
        notices().push_back("SelfOff finished");
    }

    Sequence Boom(bool beforeFirstWait) {
        Marker m("Boom");
        if (beforeFirstWait) throw std::runtime_error("bad first step");
        co_await nextFrame();
        throw std::runtime_error("bad step");
    }

    Sequence Short() {
        notices().push_back("Short begin");
        co_await nextFrame();
        notices().push_back("Short finished");
    }
};

struct EndCase {
    const char* name;
    std::function<void(Runtime&, SceneObject& parent, SceneObject& child, SqProbe&)> action;
    bool endsAtOnce;  ///< false: at the end of the frame
};

}  // namespace

TEST(Sequence, EndsWithItsObjectAndRunsLocalsDestructors) {
    const std::vector<EndCase> cases = {
        {"object deactivated",
         [](Runtime&, SceneObject&, SceneObject& c, SqProbe&) { c.setActive(false); }, true},
        {"parent deactivated",
         [](Runtime&, SceneObject& p, SceneObject&, SqProbe&) { p.setActive(false); }, true},
        {"stopAllSequences",
         [](Runtime&, SceneObject&, SceneObject&, SqProbe& s) { s.stopAllSequences(); }, true},
        {"object destroyed",
         [](Runtime& rt, SceneObject&, SceneObject& c, SqProbe&) { rt.destroy(c); }, false},
        {"parent destroyed",
         [](Runtime& rt, SceneObject& p, SceneObject&, SqProbe&) { rt.destroy(p); }, false},
        {"component destroyed",
         [](Runtime& rt, SceneObject&, SceneObject&, SqProbe& s) { rt.destroy(s); }, false},
    };
    for (const EndCase& e : cases) {
        SCOPED_TRACE(e.name);
        TestWorld w;
        SceneObject& p = w.rt().createObject("P");
        SceneObject& c = w.rt().createObject("C", &p);
        auto& probe = c.addComponent<SqProbe>();
        probe.startSequence("Long", probe.Long("Long"));
        w.frames(1);
        EXPECT_EQ(notices(), (Notices{"Long begin", "Long step"}));
        notices().clear();
        e.action(w.rt(), p, c, probe);
        EXPECT_EQ(notices(), e.endsAtOnce ? Notices{"Long ended"} : Notices{});
        w.frames(1);
        EXPECT_EQ(notices(), Notices{"Long ended"});
        if (SceneObject* again = w.rt().findPath("P")) again->setActive(true);
        if (SceneObject* again = w.rt().findPath("P/C")) again->setActive(true);
        w.seconds(1001);
        EXPECT_EQ(notices(), Notices{"Long ended"});
        EXPECT_TRUE(w.logLines().empty());
    }
}

TEST(Sequence, DisablingTheComponentDoesNotEndIt) {
    TestWorld w;
    SceneObject& a = w.rt().createObject("A");
    auto& probe = a.addComponent<SqProbe>();
    probe.startSequence("Short", probe.Short());
    probe.setEnabled(false);
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"Short begin", "Short finished"}));
}

TEST(Sequence, DeactivatingItsOwnObjectEndsItAtTheNextWait) {
    TestWorld w;
    SceneObject& a = w.rt().createObject("A");
    a.addComponent<Recorder>();
    auto& probe = a.addComponent<SqProbe>();
    probe.startSequence("SelfOff", probe.SelfOff());
    w.frames(1);  // started, then the sequence's second step runs in stage 6
    EXPECT_EQ(notices(), (Notices{"A.created", "A.enabled", "A.started", "A.disabled",
                                  "SelfOff went on after deactivating", "SelfOff ended"}));
    a.setActive(true);
    w.frames(3);
    EXPECT_EQ(notices().back(), "A.enabled");
    EXPECT_TRUE(w.logLines().empty());
}

TEST(Sequence, StopAllSequencesEndsOnlyThatComponentsSequences) {
    TestWorld w;
    SceneObject& a = w.rt().createObject("A");
    auto& first = a.addComponent<SqProbe>();
    auto& second = a.addComponent<SqProbe>();
    first.startSequence("Long", first.Long("one"));
    first.startSequence("Long", first.Long("two"));
    second.startSequence("Short", second.Short());
    notices().clear();
    first.stopAllSequences();
    EXPECT_EQ(notices().size(), 2u);
    EXPECT_NE(std::find(notices().begin(), notices().end(), "one ended"), notices().end());
    EXPECT_NE(std::find(notices().begin(), notices().end(), "two ended"), notices().end());
    notices().clear();
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"Short finished"}));
    // The component can start new sequences afterwards.
    first.startSequence("Long", first.Long("three"));
    w.frames(1);
    EXPECT_EQ(notices().back(), "three step");
}

TEST(Sequence, StartingOnAnInactiveObjectIsLoggedAndNothingRuns) {
    TestWorld w;
    SceneObject& p = w.rt().createObject("P");
    SceneObject& a = w.rt().createObject("A", &p);
    auto& probe = a.addComponent<SqProbe>();
    p.setActive(false);
    const SequenceHandle h = probe.startSequence("Long", probe.Long("Long"));
    EXPECT_TRUE(h.isNull());
    EXPECT_EQ(notices(), Notices{});  // the body never ran, so no local was made
    EXPECT_EQ(w.logLines(),
              (std::vector<std::string>{
                  "sequence \"Long\" of SqProbe not started: object \"A\" is inactive"}));
    p.setActive(true);
    w.frames(2);
    EXPECT_EQ(notices(), Notices{});
}

TEST(Sequence, ErrorInAStepIsOneLineAndTheFrameGoesOn) {
    for (const bool beforeFirstWait : {true, false}) {
        SCOPED_TRACE(beforeFirstWait ? "first step" : "later step");
        TestWorld w;
        SceneObject& a = w.rt().createObject("A");
        Recorder& r = a.addComponent<Recorder>();
        auto& probe = a.addComponent<SqProbe>();
        probe.startSequence("Long", probe.Long("Other"));
        probe.startSequence("Boom", probe.Boom(beforeFirstWait));
        w.frames(2);
        const std::string what = beforeFirstWait ? "bad first step" : "bad step";
        EXPECT_EQ(w.logLines(),
                  (std::vector<std::string>{"SqProbe.Boom on \"A\" failed: " + what}));
        EXPECT_NE(std::find(notices().begin(), notices().end(), "Boom ended"), notices().end());
        EXPECT_NE(std::find(notices().begin(), notices().end(), "Other step"), notices().end());
        EXPECT_EQ(r.steps, 2);
        // The failed sequence's slot is free again and does not disturb later ones.
        notices().clear();
        probe.startSequence("Short", probe.Short());
        w.frames(1);
        EXPECT_EQ(notices(), (Notices{"Short begin", "Short finished"}));
    }
}

// When waits resume ------------------------------------------------------------------------------

namespace {

/// Starts one sequence with a given wait, from outside the frames or from a frame or late step,
/// and records the frame in which it resumes and whether that frame's late steps had run.
class SqClock : public Component {
public:
    static void describe(ClassBuilder<SqClock>& c) { c.name("SqClock"); }

    SequenceWait wait{WaitKind::NextFrame, 0};
    std::uint64_t startFrame = 0;  ///< 0: started before the first frame
    bool fromLate = false;
    std::uint64_t startedIn = 0;
    std::optional<std::uint64_t> resumedIn;
    bool lateHadRun = false;
    std::uint64_t lastLateFrame = 0;

    void begin() {
        startedIn = runtime().time().frameCount;
        startSequence("Timed", Timed());
    }
    void frameStep() override {
        if (!fromLate && startFrame != 0 && runtime().time().frameCount == startFrame) begin();
    }
    void lateStep() override {
        if (fromLate && runtime().time().frameCount == startFrame) begin();
        lastLateFrame = runtime().time().frameCount;
    }
    Sequence Timed() {
        co_await wait;
        resumedIn = runtime().time().frameCount;
        lateHadRun = lastLateFrame == *resumedIn;
    }
};

struct WaitCase {
    const char* name;
    SequenceWait wait;
    float timeScale;
    std::uint64_t startFrame;
    bool fromLate;
    std::optional<std::uint64_t> frames;  ///< frames from start to resume; nullopt: never
    bool afterLateSteps;
};

}  // namespace

TEST(Sequence, WhenEachWaitResumes) {
    const std::vector<WaitCase> cases = {
        {"scaled 1 s", waitSeconds(1), 1.0f, 0, false, 60, false},
        {"scaled 1 s at half speed", waitSeconds(1), 0.5f, 0, false, 120, false},
        {"scaled 1 s while time stands still", waitSeconds(1), 0.0f, 0, false, std::nullopt, false},
        {"real 1 s while time stands still", waitRealSeconds(1), 0.0f, 0, false, 60, false},
        {"real 0.5 s at double speed", waitRealSeconds(0.5), 2.0f, 0, false, 30, false},
        {"scaled 3 s from the start", waitSeconds(3), 1.0f, 0, false, 180, false},
        {"scaled 3 s from frame 1000", waitSeconds(3), 1.0f, 1000, false, 180, false},
        {"scaled 3 s from frame 50000", waitSeconds(3), 1.0f, 50000, false, 180, false},
        {"next frame, before the first frame", nextFrame(), 1.0f, 0, false, 1, false},
        {"next frame, from a frame step", nextFrame(), 1.0f, 5, false, 1, false},
        {"next frame, from a late step", nextFrame(), 1.0f, 5, true, 1, false},
        {"scaled 0 s, from a frame step", waitSeconds(0), 1.0f, 5, false, 1, false},
        {"negative scaled seconds, from a frame step", waitSeconds(-2), 1.0f, 5, false, 1, false},
        {"real 0 s, from a frame step", waitRealSeconds(0), 1.0f, 5, false, 1, false},
        {"end of frame, from a frame step", endOfFrame(), 1.0f, 5, false, 0, true},
        {"end of frame, from a late step", endOfFrame(), 1.0f, 5, true, 0, true},
        {"end of frame while time stands still", endOfFrame(), 0.0f, 5, false, 0, true},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.rt().setTimeScale(c.timeScale);
        auto& clock = w.rt().createObject("Clock").addComponent<SqClock>();
        clock.wait = c.wait;
        clock.startFrame = c.startFrame;
        clock.fromLate = c.fromLate;
        if (c.startFrame == 0) clock.begin();
        const std::uint64_t limit = c.startFrame + (c.frames ? *c.frames + 3 : 600);
        while (w.rt().time().frameCount < limit && !clock.resumedIn) w.frames(1);
        EXPECT_EQ(clock.startedIn, c.startFrame);
        if (!c.frames) {
            EXPECT_FALSE(clock.resumedIn.has_value());
            continue;
        }
        ASSERT_TRUE(clock.resumedIn.has_value());
        EXPECT_EQ(*clock.resumedIn - clock.startedIn, *c.frames);
        EXPECT_EQ(clock.lateHadRun, c.afterLateSteps);
    }
}

TEST(Sequence, ScaledWaitResumesWhenTimeRunsAgain) {
    TestWorld w;
    auto& clock = w.rt().createObject("Clock").addComponent<SqClock>();
    clock.wait = waitSeconds(1);
    clock.begin();
    w.frames(30);
    w.rt().setTimeScale(0);
    w.frames(600);
    EXPECT_FALSE(clock.resumedIn.has_value());
    w.rt().setTimeScale(1);
    w.frames(29);
    EXPECT_FALSE(clock.resumedIn.has_value());
    w.frames(1);
    EXPECT_EQ(clock.resumedIn, std::optional<std::uint64_t>(660));
}

// Sequences that stop and start one another while the frame resumes them ----------------------

namespace {

/// Ticks every frame; on the frame given, the one marked as the conductor stops the sequences
/// of the components before and after it and starts a new ticker, all in the middle of the pass.
class SqTicker : public Component {
public:
    static void describe(ClassBuilder<SqTicker>& c) { c.name("SqTicker"); }

    std::string tag;
    std::vector<SqTicker*> toStop;
    SqTicker* toStart = nullptr;
    std::uint64_t actIn = 0;

    Sequence Tick() {
        Marker m(tag);
        for (;;) {
            notices().push_back(tag);
            if (runtime().time().frameCount == actIn) {
                for (SqTicker* t : toStop) t->stopAllSequences();
                if (toStart) toStart->startTicking();
            }
            co_await nextFrame();
        }
    }
    /// Apart from Tick, which would otherwise look to a compiler like a call of itself.
    void startTicking() { startSequence("Tick", Tick()); }
};

}  // namespace

TEST(Sequence, StoppingAndStartingOthersDuringTheFramesPass) {
    TestWorld w;
    std::vector<SqTicker*> t;
    for (const char* tag : {"a", "b", "c", "d", "e"}) {
        auto& ticker = w.rt().createObject(tag).addComponent<SqTicker>();
        ticker.tag = tag;
        t.push_back(&ticker);
    }
    // c, resumed third, stops a (already resumed this frame) and d (not yet), and starts e.
    t[2]->toStop = {t[0], t[3]};
    t[2]->toStart = t[4];
    t[2]->actIn = 2;
    for (int i = 0; i < 4; ++i) t[i]->startSequence("Tick", t[i]->Tick());
    w.frames(1);
    notices().clear();
    w.frames(1);
    // e runs up to its first wait at once and is resumed from the next frame on; d never again.
    EXPECT_EQ(notices(), (Notices{"a", "b", "c", "a ended", "d ended", "e"}));
    notices().clear();
    w.frames(2);
    EXPECT_EQ(notices(), (Notices{"b", "c", "e", "b", "c", "e"}));
    // A stopped sequence's place is reused by new ones without the old entry being resumed.
    notices().clear();
    t[2]->actIn = 0;
    t[1]->stopAllSequences();
    t[0]->startSequence("Tick", t[0]->Tick());
    t[3]->startSequence("Tick", t[3]->Tick());
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"b ended", "a", "d", "c", "e", "a", "d"}));
}
