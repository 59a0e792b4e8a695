#pragma once
// The reward video's answer target. QKADManager::ShowVideo leaves the reward action here and
// names this component's object ("QK_RewardManager") to the host; the host's "RewardCallBack"
// runs the action once. At most one action is pending: a new request replaces it, and nothing
// times out.
//
// Made on first use (or placed in a scene); the first one is the instance and keeps its object
// across scene loads, a later one destroys its own object.

#include <functional>
#include <string_view>

#include "platform/scene/component_class.hpp"

namespace ads {

class QKRewardManager : public platform::Component {
public:
    static platform::ComponentRef<QKRewardManager> instance;
    /// The pending reward action; empty when none is pending.
    static std::function<void()> rewardAction;

    static void describe(platform::ClassBuilder<QKRewardManager>& c);

    /// The host's answer after a completed video: runs the pending action, if any, then clears
    /// it. The answer's value is not read.
    void RewardCallBack();
    /// Names the object "QK_RewardManager", puts it at the origin and logs that it is ready.
    void Reset();

    void onCreated() override;
    void editorReset() override { Reset(); }
};

}  // namespace ads
