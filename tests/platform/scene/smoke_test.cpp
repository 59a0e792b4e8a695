/*
 * Takes one object from creation to destruction, with a timed sequence in between, and checks the
 * shared notice list after each phase.
 */
#include <gtest/gtest.h>

#include "test_world.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::Recorder;
using cargo_test::TestWorld;

namespace {

class Waiter : public Component {
public:
    static void describe(ClassBuilder<Waiter>& c) { c.name("Waiter"); }
    Sequence Run() {
        notices().push_back("begin");
        co_await waitSeconds(1.0);
        notices().push_back("after 1s");
        co_await nextFrame();
        notices().push_back("next frame");
    }
};

}  // namespace

TEST(Smoke, NoticesAndSequence) {
    TestWorld w;
    SceneObject& a = w.rt().createObject("A");
    a.addComponent<Recorder>();
    EXPECT_EQ(notices(), (std::vector<std::string>{"A.created", "A.enabled"}));
    w.frames(1);
    EXPECT_EQ(notices().back(), "A.started");
    auto& waiter = a.addComponent<Waiter>();
    notices().clear();
    waiter.startSequence("Run", waiter.Run());
    EXPECT_EQ(notices(), (std::vector<std::string>{"begin"}));
    // Frames last a sixtieth of a second, so 59 fall just short of the one-second wait and the
    // 60th resumes it.
    w.frames(59);
    EXPECT_EQ(notices().size(), 1u);
    w.frames(1);
    EXPECT_EQ(notices().back(), "after 1s");
    w.frames(1);
    EXPECT_EQ(notices().back(), "next frame");
    notices().clear();
    w.rt().destroy(a);
    // Destruction takes effect during this frame, with the disabled notice before the destroyed
    // one.
    w.frames(1);
    EXPECT_EQ(notices(), (std::vector<std::string>{"A.disabled", "A.destroyed"}));
}
