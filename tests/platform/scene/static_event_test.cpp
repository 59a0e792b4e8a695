// Static events: subscription order, removal of the most recent equal pair, raising with no
// subscribers, changes made during a raise, and subscribers that are gone.

#include <gtest/gtest.h>

#include "test_world.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::TestWorld;
using Notices = std::vector<std::string>;

namespace {

class SeListener : public Component {
public:
    static inline StaticEvent<int> changed;
    static void describe(ClassBuilder<SeListener>& c) {
        c.name("SeListener").resetStatics([] { changed.clear(); });
    }
    void onFirst(int v) { notices().push_back(object().name() + ".first:" + std::to_string(v)); }
    void onSecond(int v) { notices().push_back(object().name() + ".second:" + std::to_string(v)); }
    /// Removes itself and the other listener during the raise.
    SeListener* other = nullptr;
    void onLeave(int v) {
        notices().push_back(object().name() + ".leave:" + std::to_string(v));
        changed.unsubscribe<&SeListener::onLeave>(*this);
        if (other) changed.unsubscribe<&SeListener::onFirst>(*other);
    }
};

struct World {
    TestWorld w;
    SeListener& a = w.rt().createObject("A").addComponent<SeListener>();
    SeListener& b = w.rt().createObject("B").addComponent<SeListener>();
};

Notices raised(int v) {
    notices().clear();
    SeListener::changed.raise(v);
    return notices();
}

}  // namespace

TEST(StaticEvent, RaisesInSubscriptionOrderAndRemovesTheMostRecentEqualPair) {
    World t;
    auto& ev = SeListener::changed;
    EXPECT_EQ(raised(0), Notices{});  // nothing subscribed: nothing happens
    ev.subscribe<&SeListener::onFirst>(t.a);
    ev.subscribe<&SeListener::onFirst>(t.b);
    ev.subscribe<&SeListener::onSecond>(t.a);
    ev.subscribe<&SeListener::onFirst>(t.a);
    EXPECT_EQ(raised(1), (Notices{"A.first:1", "B.first:1", "A.second:1", "A.first:1"}));

    ev.unsubscribe<&SeListener::onFirst>(t.a);  // the last A.first, not the first one
    EXPECT_EQ(raised(2), (Notices{"A.first:2", "B.first:2", "A.second:2"}));
    ev.unsubscribe<&SeListener::onFirst>(t.b);
    ev.unsubscribe<&SeListener::onFirst>(t.b);  // no such pair any more: nothing changes
    ev.unsubscribe<&SeListener::onSecond>(t.b);
    EXPECT_EQ(raised(3), (Notices{"A.first:3", "A.second:3"}));
    ev.unsubscribe<&SeListener::onFirst>(t.a);
    ev.unsubscribe<&SeListener::onSecond>(t.a);
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(raised(4), Notices{});
}

TEST(StaticEvent, ChangesDuringARaiseApplyFromTheNextRaise) {
    World t;
    auto& ev = SeListener::changed;
    t.a.other = &t.b;
    ev.subscribe<&SeListener::onLeave>(t.a);
    ev.subscribe<&SeListener::onFirst>(t.b);
    ev.subscribe<&SeListener::onSecond>(t.b);
    EXPECT_EQ(raised(1), (Notices{"A.leave:1", "B.first:1", "B.second:1"}));
    EXPECT_EQ(raised(2), (Notices{"B.second:2"}));
}

TEST(StaticEvent, SkipsSubscribersThatAreGone) {
    World t;
    auto& ev = SeListener::changed;
    ev.subscribe<&SeListener::onFirst>(t.a);
    ev.subscribe<&SeListener::onFirst>(t.b);
    t.w.rt().destroy(t.a.object());
    t.w.frames(1);
    // A slot reused by a new listener does not inherit the old subscription.
    auto& c = t.w.rt().createObject("C").addComponent<SeListener>();
    (void)c;
    EXPECT_EQ(raised(1), (Notices{"B.first:1"}));
}

TEST(StaticEvent, ClassLevelEventsStartEmptyInEachRuntime) {
    {
        World t;
        SeListener::changed.subscribe<&SeListener::onFirst>(t.a);
        EXPECT_FALSE(SeListener::changed.empty());
    }
    World t;
    EXPECT_TRUE(SeListener::changed.empty());
    EXPECT_EQ(raised(1), Notices{});
}
