// Class-level state: every class that registers how to reset its statics starts fresh in each
// new runtime, as in a new process.

#include <gtest/gtest.h>

#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;

namespace {

class CsProgress : public Component {
public:
    static inline int levelNumber = 0;
    static inline bool next = false;
    static inline std::string chosen = "none";
    static inline ComponentRef<CsProgress> instance;
    static void describe(ClassBuilder<CsProgress>& c) {
        c.name("CsProgress").resetStatics([] {
            levelNumber = 0;
            next = false;
            chosen = "none";
            instance = nullptr;
        });
    }
    void onCreated() override {
        if (!instance) instance = this;
    }
};

}  // namespace

TEST(ClassState, EachNewRuntimeResetsRegisteredStatics) {
    {
        TestWorld w;
        auto& p = w.rt().createObject("P").addComponent<CsProgress>();
        EXPECT_EQ(CsProgress::instance.get(), &p);
        CsProgress::levelNumber = 4;
        CsProgress::next = true;
        CsProgress::chosen = "truck";
        w.frames(1);
    }
    TestWorld w;
    EXPECT_EQ(CsProgress::levelNumber, 0);
    EXPECT_FALSE(CsProgress::next);
    EXPECT_EQ(CsProgress::chosen, "none");
    EXPECT_EQ(CsProgress::instance.get(), nullptr);
    EXPECT_TRUE(CsProgress::instance.handle().isNull());

    // A restart while the old runtime still exists resets as well.
    CsProgress::levelNumber = 2;
    auto restarted = std::make_unique<Runtime>(headlessServices());
    EXPECT_EQ(CsProgress::levelNumber, 0);
    EXPECT_EQ(&Runtime::current(), restarted.get());
    restarted.reset();
    EXPECT_EQ(&Runtime::current(), w.runtime.get());
}

TEST(ClassState, ReplacingARuntimeLeavesTheNewOneCurrentAndItsStateAlone) {
    // A restart builds the new runtime first and then drops the old one.
    auto old = std::make_unique<Runtime>(headlessServices());
    auto fresh = std::make_unique<Runtime>(headlessServices());
    SceneObject& o = fresh->createObject("O");
    o.addComponent<CsProgress>();
    CsProgress::levelNumber = 3;
    const ObjectRef ref(o);
    old.reset();
    EXPECT_EQ(Runtime::currentOrNull(), fresh.get());
    EXPECT_EQ(CsProgress::levelNumber, 3);
    EXPECT_EQ(CsProgress::instance.get(), o.getComponent<CsProgress>());
    EXPECT_EQ(ref.get(), &o);
    fresh.reset();
    EXPECT_EQ(Runtime::currentOrNull(), nullptr);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(ClassState, ReferencesResolveInTheRuntimeThatMadeThemWhileTwoAreAlive) {
    // During a restart both runtimes live; the newer is the current one.
    auto old = std::make_unique<Runtime>(headlessServices());
    SceneObject& kept = old->createObject("Kept");
    CsProgress& oldComponent = kept.addComponent<CsProgress>();
    const ObjectRef oldObject(kept);
    const ComponentRef<CsProgress> oldRef(oldComponent);
    StaticEvent<> event;
    int raised = 0;
    struct Counter : Component {
        static void describe(ClassBuilder<Counter>& c) { c.name("ClassStateCounter"); }
        int* count = nullptr;
        void Count() { ++*count; }
    };
    ClassRegistry::global().add<Counter>();
    Counter& counter = kept.addComponent<Counter>();
    counter.count = &raised;
    event.subscribe<&Counter::Count>(counter);

    auto fresh = std::make_unique<Runtime>(headlessServices());
    ASSERT_EQ(&Runtime::current(), fresh.get());
    SceneObject& newer = fresh->createObject("Kept");
    EXPECT_NE(oldObject.handle().world, ObjectRef(newer).handle().world);

    // The old runtime's references still name its objects, not the current runtime's.
    EXPECT_EQ(oldObject.get(), &kept);
    EXPECT_EQ(oldRef.get(), &oldComponent);
    event.raise();
    EXPECT_EQ(raised, 1);
    // And never resolve in the other runtime, whose slot of the same index holds its own object.
    EXPECT_EQ(fresh->resolve(oldObject.handle()), nullptr);
    EXPECT_EQ(old->resolve(ObjectRef(newer).handle()), nullptr);

    old.reset();
    EXPECT_EQ(oldObject.get(), nullptr);
    EXPECT_EQ(oldRef.get(), nullptr);
    event.raise();
    EXPECT_EQ(raised, 1);
    // A runtime made later may take the ended one's world index; the old references stay empty.
    auto third = std::make_unique<Runtime>(headlessServices());
    SceneObject& other = third->createObject("Kept");
    EXPECT_EQ(ObjectRef(other).handle().world, oldObject.handle().world);
    EXPECT_EQ(oldObject.get(), nullptr);
}
