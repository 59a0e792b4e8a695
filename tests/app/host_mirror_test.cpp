/*
 * Sends calls through callHost to a host that passes them on to several others and to one that
 * writes them to a file, then compares what was recorded with what was sent. Both recordings must
 * keep the order of the calls and their arguments, empty ones included.
 */
#include "tools/host_mirror.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/temporary_folder.hpp"
#include "platform/core/log.hpp"

namespace {

using platform::HostCallError;
using platform::ScriptedNativeHost;

TEST(MirroredNativeHost, MirrorsSeeEveryCallAndThePrimaryAloneDecides) {
    auto primary = std::make_shared<ScriptedNativeHost>();
    auto watcher = std::make_shared<ScriptedNativeHost>();
    auto lacking = std::make_shared<ScriptedNativeHost>();
    // The primary lacks one method while one mirror lacks them all, so the outcome of a call shows
    // whose answer counted.
    primary->setImplemented("ShowVideo", false);
    lacking->setAllImplemented(false);
    tools::MirroredNativeHost host(primary, {lacking, watcher});
    platform::Log log;

    platform::callHost(host, log, platform::HostPolicy::Silent, "ShowOPPO");
    // The watcher has ShowVideo, yet the call must throw because the primary lacks it.
    EXPECT_THROW(platform::callHost(host, log, platform::HostPolicy::Propagating, "ShowVideo",
                                    {"QK_RewardManager", "RewardCallBack", ""}),
                 HostCallError);

    // The refused call counts too: each host must hold both calls, whether or not it implements
    // the method.
    for (const auto* h : {primary.get(), watcher.get(), lacking.get()}) {
        ASSERT_EQ(h->calls().size(), 2u);
        EXPECT_EQ(h->calls()[1].args,
                  (std::vector<std::string>{"QK_RewardManager", "RewardCallBack", ""}));
    }
}

TEST(HostTraceFile, WritesEachCallAsAnExpectHostLine) {
    tools::TemporaryFolder folder("host-trace-test");
    const auto file = folder.path() / "trace.txt";
    {
        // The inner scope destroys the trace before the file is read back, so the check does not
        // depend on when lines are flushed.
        tools::HostTraceFile trace(file);
        platform::Log log;
        platform::callHost(trace, log, platform::HostPolicy::Propagating, "ShowADOnPlay");
        // Quotes, backslash, tab and newline must come out escaped, which keeps the call on one
        // line, while the other characters stay as they are.
        platform::callHost(trace, log, platform::HostPolicy::Propagating, "SetPolicy",
                           {"隐私 \"政策\" \\", "setPolicy", "第1条\t😀\n"});
        platform::callHost(trace, log, platform::HostPolicy::Propagating, "ShowVideo",
                           {"QK_RewardManager", "RewardCallBack", ""});
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "ShowADOnPlay\n"
              "SetPolicy \"隐私 \\\"政策\\\" \\\\\" \"setPolicy\" \"第1条\\t😀\\n\"\n"
              "ShowVideo \"QK_RewardManager\" \"RewardCallBack\" \"\"\n");
}

TEST(HostTraceFile, UnwritableFileIsRefused) {
    EXPECT_THROW(tools::HostTraceFile("/no/such/folder/trace.txt"), std::runtime_error);
}

}  // namespace
