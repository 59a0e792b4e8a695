/*
 * Exercises calls from the program to its native host and the answers coming back. A call goes
 * through callHost, which hands the method name and up to three text arguments to the host set in
 * the runtime and then lets a policy decide what a failed call does: log a line, stay silent or
 * throw. The scripted host stands in for the native side, records each call with its outcome and
 * can be told which methods it implements. Answers take the opposite way: they are queued for an
 * object by its name and delivered at the start of the next frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/services/native_host.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::Recorder;
using cargo_test::TestWorld;

namespace {

// Gives each test its own world with a fresh scripted host already set. The fixture keeps the host
// pointer, so a test can change its settings and read its calls while the runtime uses it.
class HostCalls : public ::testing::Test {
protected:
    HostCalls() : host(std::make_shared<ScriptedNativeHost>()) { w.rt().setHost(host); }
    TestWorld w;
    std::shared_ptr<ScriptedNativeHost> host;
};

/// Calls `method` with the first `count` of the three answer arguments.
void callWith(TestWorld& w, HostPolicy policy, int count, std::optional<std::string_view> suffix) {
    // The argument list is written out for each count because callHost is given a braced list,
    // which cannot be cut to length at run time.
    switch (count) {
        case 0:
            return callHost(w.rt(), policy, "ShowAD", {}, suffix);
        case 1:
            return callHost(w.rt(), policy, "ShowAD", {"QK_RewardManager"}, suffix);
        case 2:
            return callHost(w.rt(), policy, "ShowAD", {"QK_RewardManager", "RewardCallBack"}, suffix);
        // Stands for three arguments; any other count would land here as well.
        default:
            return callHost(w.rt(), policy, "ShowAD", {"QK_RewardManager", "RewardCallBack", "1"}, suffix);
    }
}

}  // namespace

TEST_F(HostCalls, FailurePolicies) {
    // The log holds the complete expected lines, so an empty list also requires that nothing was
    // logged.
    struct Case {
        HostPolicy policy;
        int arguments;
        // No value means the standard text chosen by the number of arguments. An empty string is a
        // suffix of its own and leaves the bare method name in the line.
        std::optional<std::string_view> suffix;
        bool implemented;
        std::vector<std::string> log;
        bool throws;
    };
    // The suffix replaces everything after the method name, brackets included. It matters only for
    // a failed call under the Logged policy; the other policies and successful calls leave the log
    // empty whatever the suffix is.
    const std::vector<Case> cases = {
        {HostPolicy::Logged, 0, {}, false, {"接口：ShowAD()没有实现"}, false},
        {HostPolicy::Logged, 1, {}, false, {"接口：ShowAD(String GameObjectName)没有实现"}, false},
        {HostPolicy::Logged,
         2,
         {},
         false,
         {"接口：ShowAD(String GameObjectName,String Method)没有实现"},
         false},
        {HostPolicy::Logged,
         3,
         {},
         false,
         {"接口：ShowAD(String GameObjectName,String Method,String CallbackValue)没有实现"},
         false},
        {HostPolicy::Logged, 0, "(自定义)没有实现", false, {"接口：ShowAD(自定义)没有实现"}, false},
        {HostPolicy::Logged, 3, "", false, {"接口：ShowAD"}, false},
        {HostPolicy::Logged, 2, {}, true, {}, false},
        {HostPolicy::Silent, 0, {}, false, {}, false},
        {HostPolicy::Silent, 3, "(x)", false, {}, false},
        {HostPolicy::Silent, 1, {}, true, {}, false},
        {HostPolicy::Propagating, 0, {}, false, {}, true},
        {HostPolicy::Propagating, 3, "(x)", false, {}, true},
        {HostPolicy::Propagating, 2, {}, true, {}, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        // The world and the host are shared by all cases of this test, so lines and calls of the
        // case before must go first.
        w.log->clear();
        host->clearCalls();
        host->setImplemented("ShowAD", c.implemented);
        bool threw = false;
        try {
            callWith(w, c.policy, c.arguments, c.suffix);
        } catch (const HostCallError&) {
            // Only a failed host call counts as thrown here. An exception of another type is not
            // caught and fails the test.
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(w.logLines(), c.log);
        ASSERT_EQ(host->calls().size(), 1u);  // the call is made under every policy
        EXPECT_EQ(host->calls()[0].args.size(), static_cast<std::size_t>(c.arguments));
        EXPECT_EQ(host->calls()[0].succeeded, c.implemented);
    }
}

TEST_F(HostCalls, NoHostFailsLikeAMissingMethod) {
    // Takes the place of the scripted host of the fixture. It fails each call the way a method
    // that is not implemented does, so the three policies behave as in the test above.
    w.rt().setHost(std::make_shared<NoNativeHost>());
    callHost(w.rt(), HostPolicy::Logged, "RealName");
    callHost(w.rt(), HostPolicy::Silent, "UnityExit");
    EXPECT_THROW(callHost(w.rt(), HostPolicy::Propagating, "ShowVideo", {"a", "b", "c"}), HostCallError);
    EXPECT_EQ(w.logLines(), (std::vector<std::string>{"接口：RealName()没有实现"}));
}

TEST_F(HostCalls, ProgrammingErrorsAreNotSwallowed) {
    // More than three arguments: refused before the host is reached, whatever the policy.
    EXPECT_THROW(callHost(w.rt(), HostPolicy::Silent, "ShowAD", {"a", "b", "c", "d"}),
                 std::invalid_argument);
    // The standard texts exist for 0 to 3 arguments, and a larger count is refused in the same way
    // as by callHost.
    EXPECT_THROW((void)defaultHostLogSuffix(4), std::invalid_argument);
    EXPECT_TRUE(host->calls().empty());

    // A host failing in some other way than a failed call is not covered by a policy.
    struct BrokenHost final : NativeHost {
        // Throws a type that is not HostCallError, which is the one the policies deal with.
        void call(std::string_view, std::span<const std::string_view>) override {
            throw std::logic_error("broken");
        }
    };
    w.rt().setHost(std::make_shared<BrokenHost>());
    // Even Silent and Logged let this exception through, and Logged must not write its line for
    // it.
    EXPECT_THROW(callHost(w.rt(), HostPolicy::Silent, "ShowAD"), std::logic_error);
    EXPECT_THROW(callHost(w.rt(), HostPolicy::Logged, "ShowAD"), std::logic_error);
    EXPECT_TRUE(w.logLines().empty());
}

TEST_F(HostCalls, ScriptedHostRecordsCallsAndChoosesItsMethods) {
    // Nothing has been set on the host yet, and this call succeeds: a new scripted host implements
    // every method.
    callHost(w.rt(), HostPolicy::Logged, "ShowVideo", {"QK_RewardManager", "RewardCallBack", "1"});
    host->setAllImplemented(false);
    // A setting for one method goes before the general one, so RealName works while the others
    // fail.
    host->setImplemented("RealName", true);
    callHost(w.rt(), HostPolicy::Silent, "RealName");
    // Fails without a line under this policy, but is still recorded, with succeeded as false.
    callHost(w.rt(), HostPolicy::Silent, "ShowOPPO");
    host->setImplemented("ShowOPPO", true);
    callHost(w.rt(), HostPolicy::Silent, "ShowOPPO");
    host->setImplemented("RealName", false);
    host->setAllImplemented(true);  // forgets the per-method settings made before it
    callHost(w.rt(), HostPolicy::Silent, "RealName");

    ASSERT_EQ(host->calls().size(), 5u);
    EXPECT_EQ(host->calls()[0].method, "ShowVideo");
    EXPECT_EQ(host->calls()[0].args,
              (std::vector<std::string>{"QK_RewardManager", "RewardCallBack", "1"}));
    EXPECT_EQ(host->methods(), (std::vector<std::string>{"ShowVideo", "RealName", "ShowOPPO",
                                                         "ShowOPPO", "RealName"}));
    std::vector<bool> succeeded;
    for (const auto& c : host->calls()) succeeded.push_back(c.succeeded);
    // The third call is the one made to ShowOPPO before it was implemented. The last one succeeds
    // because the general setting wiped out the refusal of RealName.
    EXPECT_EQ(succeeded, (std::vector<bool>{true, true, false, true, true}));
    // Failed calls are counted too: one of these two did not succeed.
    EXPECT_EQ(host->countOf("ShowOPPO"), 2u);
    EXPECT_TRUE(w.logLines().empty());
}

TEST_F(HostCalls, AnswersReachTheNamedObjectBeforeTheNextFrame) {
    SceneObject& reward = w.rt().createObject("QK_RewardManager");
    reward.addComponent<Recorder>();
    SceneObject& other = w.rt().createObject("Other");
    other.addComponent<Recorder>();
    // Drops what creating the objects and components may have noted, so that the check below sees
    // the answers alone.
    notices().clear();

    host->answer(w.rt(), "QK_RewardManager", "Say", "done");
    host->answer(w.rt(), "Other", "Ping");
    EXPECT_TRUE(notices().empty());  // nothing runs before the frame
    w.frames(1);
    // The answers come in the order they were queued, and before the start notices of the
    // components they reach. A receiver must therefore cope with an answer that arrives before it
    // has started.
    EXPECT_EQ(notices(), (std::vector<std::string>{"QK_RewardManager.Say:done", "Other.Ping",
                                                   "QK_RewardManager.started", "Other.started"}));
    w.frames(1);
    EXPECT_EQ(notices().size(), 4u);  // each answer is delivered once
}
