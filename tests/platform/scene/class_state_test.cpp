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
