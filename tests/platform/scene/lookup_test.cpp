// Finding objects by name, path and tag; walking every object; keeping objects across loads;
// handles and references to objects that are gone.

#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/internal/runtime_internals.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::Recorder;
using cargo_test::TestWorld;

namespace {

/// A hierarchy with active and inactive branches and names that repeat:
///   A
///     B
///       C        (tag "Player")
///     Off        (inactive)
///       C        (tag "Player")
///   Hidden       (inactive)
///     Inner
///   B            (a second root named B)
struct Tree {
    TestWorld w;
    SceneObject& a = w.rt().createObject("A");
    SceneObject& ab = w.rt().createObject("B", &a);
    SceneObject& abc = w.rt().createObject("C", &ab);
    SceneObject& off = w.rt().createObject("Off", &a);
    SceneObject& offC = w.rt().createObject("C", &off);
    SceneObject& hidden = w.rt().createObject("Hidden");
    SceneObject& inner = w.rt().createObject("Inner", &hidden);
    SceneObject& rootB = w.rt().createObject("B");
    Tree() {
        abc.setTag("Player");
        offC.setTag("Player");
        off.setActive(false);
        hidden.setActive(false);
    }
};

}  // namespace

TEST(Lookup, FindByNamePathAndTag) {
    Tree t;
    Runtime& rt = t.w.rt();
    struct Case {
        const char* query;
        SceneObject* active;  ///< findActive
        SceneObject* path;    ///< findPath (inactive objects included)
    };
    const std::vector<Case> cases = {
        {"A", &t.a, &t.a},
        {"B", &t.ab, &t.rootB},  // by name: first in depth-first order of the earliest root
        {"A/B/C", &t.abc, &t.abc},
        {"/A/B/C", &t.abc, &t.abc},
        {"A/Off/C", nullptr, &t.offC},
        {"Off", nullptr, nullptr},  // findPath starts at a root
        {"A/Off", nullptr, &t.off},
        {"Hidden", nullptr, &t.hidden},
        {"Hidden/Inner", nullptr, &t.inner},
        {"Inner", nullptr, nullptr},
        {"A/C", nullptr, nullptr},
        {"A/B/C/D", nullptr, nullptr},
        {"Nobody", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(rt.findActive(c.query), c.active);
        EXPECT_EQ(rt.findPath(c.query), c.path);
    }
    EXPECT_EQ(rt.findActiveWithTag("Player"), &t.abc);
    EXPECT_EQ(rt.findActiveWithTag("Untagged"), &t.a);
    EXPECT_EQ(rt.findActiveWithTag("Water"), nullptr);
    t.abc.setActive(false);
    EXPECT_EQ(rt.findActiveWithTag("Player"), nullptr);
    t.off.setActive(true);
    EXPECT_EQ(rt.findActiveWithTag("Player"), &t.offC);
    EXPECT_EQ(rt.findActive("C"), &t.offC);
    // A renamed object is found by its new name.
    t.rootB.setName("Renamed");
    EXPECT_EQ(rt.findActive("B"), &t.ab);
    EXPECT_EQ(rt.findActive("Renamed"), &t.rootB);
}

TEST(Lookup, EditedScenesAreNotSearched) {
    Tree t;
    Runtime& rt = t.w.rt();
    Scene& edited = rt.createEditingScene("Edited");
    SceneObject& e = internals(rt).createObjectIn(edited, "E", nullptr);
    internals(rt).createObjectIn(edited, "A", nullptr);
    EXPECT_EQ(rt.findActive("E"), nullptr);
    EXPECT_EQ(rt.findPath("E"), nullptr);
    EXPECT_EQ(rt.findActive("A"), &t.a);

    std::map<std::string, bool> seen;
    int count = 0;
    rt.forEachObject([&](SceneObject& o, bool loaded) {
        ++count;
        seen[o.name()] = loaded;
    });
    EXPECT_EQ(count, 10);  // inactive objects included
    EXPECT_TRUE(seen.at("Inner"));
    EXPECT_TRUE(seen.at("Off"));
    EXPECT_FALSE(seen.at("E"));
    (void)e;
}

TEST(Lookup, KeepAcrossLoadsMovesTheRootToTheSurvivors) {
    Tree t;
    Runtime& rt = t.w.rt();
    rt.keepAcrossLoads(t.abc);  // a child: its whole root goes
    EXPECT_EQ(t.a.scene(), &rt.survivorScene());
    EXPECT_EQ(t.off.scene(), &rt.survivorScene());
    EXPECT_EQ(rt.survivorScene().roots, (std::vector<SceneObject*>{&t.a}));
    EXPECT_EQ(rt.activeScene().roots, (std::vector<SceneObject*>{&t.hidden, &t.rootB}));
    rt.keepAcrossLoads(t.a);  // again: nothing changes
    EXPECT_EQ(rt.survivorScene().roots.size(), 1u);
    EXPECT_EQ(rt.findActive("A/B/C"), &t.abc);  // still found

    const auto file = std::filesystem::temp_directory_path() /
                      ("lookup_keep_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"objects": [{"name": "Fresh"}]})";
    ASSERT_TRUE(rt.loadSceneFileNow(file));
    std::filesystem::remove(file);
    EXPECT_EQ(rt.findActive("A/B/C"), &t.abc);
    EXPECT_EQ(rt.findPath("A/Off/C"), &t.offC);
    EXPECT_NE(rt.findActive("Fresh"), nullptr);
    EXPECT_EQ(rt.findPath("Hidden"), nullptr);
    EXPECT_EQ(rt.findActive("B"), &t.ab);  // the old scene's root B is gone
}

TEST(Handle, ReferenceToADestroyedObjectReadsEmptyAndSlotReuseDoesNotMatch) {
    TestWorld w;
    Runtime& rt = w.rt();
    SceneObject& a = rt.createObject("A");
    Recorder& r = a.addComponent<Recorder>();
    const ObjectRef ref(a);
    const ComponentRef<Recorder> cref(r);
    const ObjectHandle oh = a.handle();
    const ComponentHandle ch = r.handle();
    EXPECT_EQ(ref.get(), &a);
    EXPECT_EQ(cref.get(), &r);
    rt.destroy(a);
    EXPECT_EQ(ref.get(), &a);  // until the end of the frame
    w.frames(1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_EQ(cref.get(), nullptr);

    SceneObject& b = rt.createObject("B");
    Recorder& rb = b.addComponent<Recorder>();
    EXPECT_EQ(b.handle().index, oh.index);  // the freed slots are taken again...
    EXPECT_EQ(rb.handle().index, ch.index);
    EXPECT_EQ(ref.get(), nullptr);  // ...but old handles do not match them
    EXPECT_EQ(cref.get(), nullptr);
    EXPECT_EQ(rt.resolve(oh), nullptr);
    EXPECT_EQ(rt.resolve(ch), nullptr);
    EXPECT_EQ(ObjectRef(b).get(), &b);
    EXPECT_FALSE(ObjectRef() == ObjectRef(b));
    EXPECT_TRUE(ObjectRef() == ref);  // both read as empty
}

TEST(Handle, ReferencesFromAnEarlierRuntimeDoNotResolveInALaterOne) {
    ObjectRef ref;
    ComponentRef<Recorder> cref;
    {
        TestWorld first;
        SceneObject& a = first.rt().createObject("A");
        ref = ObjectRef(a);
        cref = ComponentRef<Recorder>(a.addComponent<Recorder>());
        ASSERT_TRUE(ref);
    }
    EXPECT_EQ(ref.get(), nullptr);  // no runtime at all
    TestWorld second;
    SceneObject& b = second.rt().createObject("B");
    Recorder& rb = b.addComponent<Recorder>();
    EXPECT_EQ(b.handle().index, ref.handle().index);
    EXPECT_EQ(rb.handle().index, cref.handle().index);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(cref.get(), nullptr);
}

TEST(Runtime, ARuntimeMadeWhereAnEndedOneWasHasASerialOfItsOwn) {
    // Made in the same storage and the same world index, each runtime still has a new serial.
    alignas(platform::Runtime) unsigned char storage[sizeof(platform::Runtime)];
    std::vector<std::uint64_t> serials;
    for (int i = 0; i < 3; ++i) {
        auto* rt = new (storage) platform::Runtime(platform::headlessServices());
        serials.push_back(rt->serial());
        EXPECT_EQ(static_cast<void*>(rt), static_cast<void*>(storage));
        rt->~Runtime();
    }
    EXPECT_GT(serials[0], 0u);
    EXPECT_LT(serials[0], serials[1]);
    EXPECT_LT(serials[1], serials[2]);
    TestWorld alongside;
    EXPECT_GT(alongside.rt().serial(), serials[2]);
}

TEST(Hierarchy, RefusedMovesAndUnknownClassesSayWhyAndChangeNothing) {
    TestWorld w;
    SceneObject& a = w.rt().createObject("A");
    SceneObject& b = w.rt().createObject("B", &a);
    b.setParent(&b);
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(b.addComponent("NoSuchClass"), nullptr);
    EXPECT_TRUE(b.components().empty());
    EXPECT_EQ(w.logLines(),
              (std::vector<std::string>{
                  "\"B\" cannot be moved under \"B\": an object is not its own parent",
                  "\"A\" cannot be moved under \"B\": that object is one of its children",
                  "\"B\": no component class is registered as \"NoSuchClass\""}));
}
