// Life-cycle notices: order at load, on (de)activation, on enabling, on destruction, for
// components added during a frame, and errors escaping a notice.

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/internal/runtime_internals.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::Recorder;
using cargo_test::TestWorld;
using Notices = std::vector<std::string>;

namespace {

/// Builds objects in a scene that gets no notices, then moves them into the active scene, as a
/// scene load does: every component exists before the first notice is sent.
void loadStaged(Runtime& rt, const std::function<void(Runtime&, Scene&)>& build) {
    Scene& staged = rt.createEditingScene("Staged");
    build(rt, staged);
    internals(rt).commitRoots(staged, rt.activeScene());
}

Recorder& recorderOn(SceneObject& o) { return o.addComponent<Recorder>(); }

/// Adds a recorder to its own object on its first frame step.
class LcSpawner : public Component {
public:
    static void describe(ClassBuilder<LcSpawner>& c) { c.name("LcSpawner"); }
    Recorder* added = nullptr;
    void frameStep() override {
        if (added) return;
        added = &object().addComponent<Recorder>();
        added->label = "Added";
        added->note("added");  // label set after the created notice, which used the object name
    }
};

/// Follows the single-instance rule: the first one keeps itself, a later one removes its object
/// in its created notice.
class LcManager : public Component {
public:
    static inline LcManager* instance = nullptr;
    static void describe(ClassBuilder<LcManager>& c) {
        c.name("LcManager").resetStatics([] { instance = nullptr; });
    }
    void onCreated() override {
        if (instance) {
            runtime().destroy(object());
            return;
        }
        instance = this;
        runtime().keepAcrossLoads(object());
    }
};

/// Destroys a target during its frame step and records what it sees at that moment.
class LcKiller : public Component {
public:
    static void describe(ClassBuilder<LcKiller>& c) { c.name("LcKiller"); }
    SceneObject* target = nullptr;
    bool targetStillThere = false;
    void frameStep() override {
        if (!target) return;
        runtime().destroy(*target);
        targetStillThere = runtime().resolve(target->handle()) == target;
        notices().push_back("kill requested");
        target = nullptr;
    }
};

/// Throws from the notice named in `failIn`.
class LcThrower : public Component {
public:
    static inline std::string failIn;
    static void describe(ClassBuilder<LcThrower>& c) {
        c.name("LcThrower").resetStatics([] { failIn.clear(); });
    }
    void fail(const char* notice) {
        if (failIn == notice) throw std::runtime_error(std::string("broke in ") + notice);
    }
    void onCreated() override { fail("onCreated"); }
    void onEnabled() override { fail("onEnabled"); }
    void onStarted() override { fail("onStarted"); }
    void frameStep() override { fail("frameStep"); }
    void onDisabled() override { fail("onDisabled"); }
    void onDestroyed() override { fail("onDestroyed"); }
};

/// Enables the target in its started notice; looks up a later object of the scene when created.
class LcStarter : public Component {
public:
    static void describe(ClassBuilder<LcStarter>& c) { c.name("LcStarter"); }
    Component* target = nullptr;
    bool sawLater = false;
    void onCreated() override {
        SceneObject* later = runtime().findActive("Later");
        sawLater = later && later->getComponent<Recorder>();
    }
    void onStarted() override {
        if (target) target->setEnabled(true);
    }
};

struct LoadCase {
    const char* name;
    std::function<void(Runtime&, Scene&)> build;
    Notices atLoad;
    Notices afterFirstFrame;  ///< only what the first frame adds
};

}  // namespace

TEST(Lifecycle, NoticesAtLoad) {
    const std::vector<LoadCase> cases = {
        {"active root and child: parent first, all created before any start",
         [](Runtime& rt, Scene& s) {
             SceneObject& p = internals(rt).createObjectIn(s, "P", nullptr);
             recorderOn(p);
             recorderOn(internals(rt).createObjectIn(s, "C", &p));
         },
         {"P.created", "P.enabled", "C.created", "C.enabled"},
         {"P.started", "C.started"}},
        {"inactive root: nothing for it or its children",
         [](Runtime& rt, Scene& s) {
             SceneObject& p = internals(rt).createObjectIn(s, "P", nullptr);
             p.setActive(false);
             recorderOn(p);
             recorderOn(internals(rt).createObjectIn(s, "C", &p));
         },
         {},
         {}},
        {"inactive child: the parent only",
         [](Runtime& rt, Scene& s) {
             SceneObject& p = internals(rt).createObjectIn(s, "P", nullptr);
             recorderOn(p);
             SceneObject& c = internals(rt).createObjectIn(s, "C", &p);
             c.setActive(false);
             recorderOn(c);
         },
         {"P.created", "P.enabled"},
         {"P.started"}},
        {"disabled component: created, never enabled or started",
         [](Runtime& rt, Scene& s) {
             SceneObject& p = internals(rt).createObjectIn(s, "P", nullptr);
             recorderOn(p).setEnabled(false);
             recorderOn(internals(rt).createObjectIn(s, "C", &p));
         },
         {"P.created", "C.created", "C.enabled"},
         {"C.started"}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        loadStaged(w.rt(), c.build);
        EXPECT_EQ(notices(), c.atLoad);
        notices().clear();
        w.frames(1);
        EXPECT_EQ(notices(), c.afterFirstFrame);
        EXPECT_TRUE(w.logLines().empty());
    }
}

TEST(Lifecycle, LaterActivationAndEnabling) {
    TestWorld w;
    SceneObject* p = nullptr;
    Recorder* off = nullptr;
    loadStaged(w.rt(), [&](Runtime& rt, Scene& s) {
        p = &internals(rt).createObjectIn(s, "P", nullptr);
        p->setActive(false);
        recorderOn(*p);
        SceneObject& c = internals(rt).createObjectIn(s, "C", p);
        off = &recorderOn(c);
        off->setEnabled(false);
        off->label = "Off";
    });
    w.frames(2);
    EXPECT_EQ(notices(), Notices{});

    // First activation: created notices then, start in the next frame; a disabled component is
    // created but not enabled.
    p->setActive(true);
    EXPECT_EQ(notices(), (Notices{"P.created", "P.enabled", "Off.created"}));
    notices().clear();
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"P.started"}));
    EXPECT_FALSE(off->started());

    notices().clear();
    off->setEnabled(true);
    EXPECT_EQ(notices(), (Notices{"Off.enabled"}));
    EXPECT_EQ(off->steps, 0);
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"Off.enabled", "Off.started"}));
    EXPECT_EQ(off->steps, 1);  // started before its first step, in the same frame

    // Deactivating the parent disables the children first; reactivating enables the parent
    // first, and nothing is created or started twice.
    notices().clear();
    p->setActive(false);
    EXPECT_EQ(notices(), (Notices{"Off.disabled", "P.disabled"}));
    w.frames(1);
    EXPECT_EQ(off->steps, 1);
    notices().clear();
    p->setActive(true);
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"P.enabled", "Off.enabled"}));
    EXPECT_EQ(off->steps, 2);

    // Disabling a component alone sends only its own notice.
    notices().clear();
    off->setEnabled(false);
    off->setEnabled(false);
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"Off.disabled"}));
    EXPECT_EQ(off->steps, 2);
}

TEST(Lifecycle, DestroyedAtEndOfFrameChildrenFirst) {
    TestWorld w;
    SceneObject& p = w.rt().createObject("P");
    recorderOn(p);
    SceneObject& c = w.rt().createObject("C", &p);
    recorderOn(c);
    SceneObject& hidden = w.rt().createObject("Hidden", &p);
    hidden.setActive(false);
    recorderOn(hidden);  // never created: gets no destroyed notice
    SceneObject& k = w.rt().createObject("K");
    auto& killer = k.addComponent<LcKiller>();
    w.frames(1);
    const ObjectHandle ph = p.handle();
    const ObjectHandle hh = hidden.handle();

    notices().clear();
    killer.target = &p;
    w.frames(1);
    EXPECT_TRUE(killer.targetStillThere);
    EXPECT_EQ(notices(),
              (Notices{"kill requested", "C.disabled", "P.disabled", "C.destroyed", "P.destroyed"}));
    EXPECT_EQ(w.rt().resolve(ph), nullptr);
    EXPECT_EQ(w.rt().resolve(hh), nullptr);
    EXPECT_EQ(w.rt().findActive("P"), nullptr);
    EXPECT_EQ(w.rt().activeScene().roots, (std::vector<SceneObject*>{&k}));
}

TEST(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    TestWorld w;
    SceneObject& a = w.rt().createObject("A");
    Recorder& gone = recorderOn(a);
    gone.label = "Gone";
    Recorder& kept = recorderOn(a);
    kept.label = "Kept";
    w.frames(1);
    notices().clear();
    const ComponentHandle h = gone.handle();
    w.rt().destroy(gone);
    w.rt().destroy(gone);  // twice in one frame: once
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"Gone.disabled", "Gone.destroyed"}));
    EXPECT_EQ(w.rt().resolve(h), nullptr);
    EXPECT_EQ(a.getComponent<Recorder>(), &kept);
    EXPECT_EQ(a.components().size(), 1u);
    EXPECT_EQ(kept.steps, 2);
}

TEST(Lifecycle, ComponentAddedDuringFrameStepStepsFromNextFrame) {
    TestWorld w;
    SceneObject& a = w.rt().createObject("A");
    auto& spawner = a.addComponent<LcSpawner>();
    w.frames(1);
    ASSERT_NE(spawner.added, nullptr);
    // Created and enabled at once, inside the frame step that added it.
    EXPECT_EQ(notices(), (Notices{"A.created", "A.enabled", "Added.added"}));
    EXPECT_EQ(spawner.added->steps, 0);
    w.frames(1);
    EXPECT_EQ(notices().back(), "Added.started");
    EXPECT_EQ(spawner.added->steps, 1);
}

TEST(Lifecycle, SecondSingleInstanceManagerRemovesItsObject) {
    TestWorld w;
    SceneObject& first = w.rt().createObject("First");
    first.addComponent<LcManager>();
    recorderOn(first);
    SceneObject& second = w.rt().createObject("Second");
    second.addComponent<LcManager>();
    recorderOn(second);  // its neighbour still gets created and enabled, but never starts
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"First.created", "First.enabled", "Second.created", "Second.enabled",
                                  "First.started", "Second.disabled", "Second.destroyed"}));
    EXPECT_EQ(LcManager::instance, first.getComponent<LcManager>());
    EXPECT_EQ(first.scene(), &w.rt().survivorScene());
    EXPECT_EQ(w.rt().findActive("Second"), nullptr);
}

/// Removes itself (the component alone, not its object) in its created notice.
class LcSelfRemover : public Component {
public:
    static void describe(ClassBuilder<LcSelfRemover>& c) { c.name("LcSelfRemover"); }
    void onCreated() override { runtime().destroy(*this); }
    void onStarted() override { notices().push_back("self remover started"); }
    void onDestroyed() override { notices().push_back("self remover destroyed"); }
};

TEST(Lifecycle, ComponentRemovedInItsCreatedNoticeNeverStarts) {
    TestWorld w;
    SceneObject& a = w.rt().createObject("A");
    a.addComponent<LcSelfRemover>();
    w.frames(2);
    EXPECT_EQ(notices(), (Notices{"self remover destroyed"}));
    EXPECT_EQ(a.getComponent<LcSelfRemover>(), nullptr);
}

TEST(Lifecycle, ManagerStateIsFreshInEachRuntime) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TestWorld w;
        EXPECT_EQ(LcManager::instance, nullptr);
        SceneObject& m = w.rt().createObject("M");
        m.addComponent<LcManager>();
        w.frames(1);
        EXPECT_EQ(LcManager::instance, m.getComponent<LcManager>());
        EXPECT_NE(w.rt().findActive("M"), nullptr);
    }
}

TEST(Lifecycle, ErrorEscapingANoticeIsOneLineAndTheFrameGoesOn) {
    const std::vector<std::string> notices = {"onCreated", "onEnabled", "onStarted",
                                              "frameStep", "onDisabled", "onDestroyed"};
    for (const std::string& n : notices) {
        SCOPED_TRACE(n);
        TestWorld w;
        LcThrower::failIn = n;
        SceneObject& a = w.rt().createObject("A");
        a.addComponent<LcThrower>();
        Recorder& r = recorderOn(a);
        w.frames(1);
        EXPECT_EQ(r.steps, 1);
        w.rt().destroy(a);
        w.frames(1);
        // A frame step fails in each of the two frames; every other notice comes once.
        const std::string line = "LcThrower." + n + " on \"A\" failed: broke in " + n;
        const std::vector<std::string> expected(n == "frameStep" ? 2 : 1, line);
        EXPECT_EQ(w.logLines(), expected);
        // The neighbour got its whole life cycle.
        EXPECT_EQ(cargo_test::notices(), (Notices{"A.created", "A.enabled", "A.started", "A.disabled",
                                                  "A.destroyed"}));
    }
}

TEST(Lifecycle, SceneComponentsExistBeforeTheFirstNoticeAndStartsChain) {
    TestWorld w;
    LcStarter* starter = nullptr;
    Recorder* later = nullptr;
    loadStaged(w.rt(), [&](Runtime& rt, Scene& s) {
        starter = &internals(rt).createObjectIn(s, "First", nullptr).addComponent<LcStarter>();
        later = &recorderOn(internals(rt).createObjectIn(s, "Later", nullptr));
        later->setEnabled(false);
        starter->target = later;
    });
    EXPECT_TRUE(starter->sawLater);
    w.frames(1);
    // Enabled by another component's start: it starts and steps in that same frame.
    EXPECT_EQ(notices(), (Notices{"Later.created", "Later.enabled", "Later.started"}));
    EXPECT_EQ(later->steps, 1);
}

TEST(Lifecycle, DestroyingAnInactiveObjectSendsOnlyDestroyed) {
    TestWorld w;
    SceneObject& p = w.rt().createObject("P");
    recorderOn(p);
    SceneObject& c = w.rt().createObject("C", &p);
    recorderOn(c);
    w.frames(1);
    p.setActive(false);
    notices().clear();
    w.rt().destroy(c);
    w.rt().destroy(p);
    w.rt().destroy(p);
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"C.destroyed", "P.destroyed"}));
    EXPECT_TRUE(w.rt().activeScene().roots.empty());
}

/// When destroyed, leaves an heir that is destroyed at once: `generations` more times, or
/// forever when negative. Each heir made is counted in `*tally`.
class LcHeir : public Component {
public:
    int generations = 0;
    int* tally = nullptr;
    static void describe(ClassBuilder<LcHeir>& c) { c.name("LcHeir"); }
    void onDestroyed() override {
        if (generations == 0) return;
        SceneObject& next = runtime().createObject("Heir");
        auto& heir = next.addComponent<LcHeir>();
        heir.generations = generations < 0 ? -1 : generations - 1;
        heir.tally = tally;
        ++*tally;
        runtime().destroy(next);
    }
};

TEST(Lifecycle, DestructionThatKeepsDestroyingStopsAtThePassCapEachFrame) {
    const std::string capLine = "destruction stopped after " + std::to_string(Runtime::kMaxDestroyPasses) +
                                " passes: destroyed notices keep destroying more; 1 objects and 0 components "
                                "wait for the next frame";
    struct Case {
        const char* name;
        int generations;
        int frames;
        int capLines;    ///< times the cap line is logged
        int heirsAlive;  ///< heirs still in memory after the frames
    };
    const Case cases[] = {
        {"a short chain ends in its frame", 10, 1, 0, 0},
        {"a chain longer than the cap ends in the next frame", Runtime::kMaxDestroyPasses + 10, 2, 1, 0},
        {"an endless chain is stopped once per frame", -1, 3, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        int tally = 0;
        auto& first = w.rt().createObject("First").addComponent<LcHeir>();
        first.generations = c.generations;
        first.tally = &tally;
        w.frames(1);
        w.rt().destroy(first.object());
        w.frames(c.frames);
        const auto lines = w.logLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), capLine), c.capLines);
        int alive = 0;
        w.rt().forEachObject([&alive](SceneObject& o, bool) { alive += o.name() == "Heir" ? 1 : 0; });
        EXPECT_EQ(alive, c.heirsAlive);
        if (c.generations >= 0) {
            EXPECT_EQ(tally, c.generations);
        } else {
            // Each frame gets through its whole budget of passes before it stops, and says so once.
            EXPECT_GE(tally, c.frames * Runtime::kMaxDestroyPasses);
            EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.capLines));
        }
    }
}
