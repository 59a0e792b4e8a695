#include "ads/qk_reward_manager.hpp"

#include "ads/qk_kuo_zhan.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"

namespace ads {

platform::ComponentRef<QKRewardManager> QKRewardManager::instance;
std::function<void()> QKRewardManager::rewardAction;

namespace {
constexpr std::string_view kObjectName = "QK_RewardManager";
}

void QKRewardManager::describe(platform::ClassBuilder<QKRewardManager>& c) {
    c.name("QKRewardManager")
        .method<&QKRewardManager::RewardCallBack>("RewardCallBack")
        .method<&QKRewardManager::Reset>("Reset")
        .classField<&QKRewardManager::instance>("instance")
        .classField("rewardAction", "reward action",
                    [] { return platform::ClassValue{rewardAction ? "pending" : "none", std::nullopt}; })
        .resetStatics([] {
            instance.reset();
            rewardAction = nullptr;
        });
}

void QKRewardManager::onCreated() {
    if (instance) {
        // Not marked to survive: that would carry the root of its hierarchy (the rest of a
        // scene's content above it) into every later scene, while this object itself is gone.
        runtime().destroy(object());
        return;
    }
    instance = this;
    runtime().keepAcrossLoads(object());
}

void QKRewardManager::RewardCallBack() {
    // Taken out before it runs: an action that asks for another video leaves that new request
    // pending instead of having it cleared behind its back.
    std::function<void()> action = std::move(rewardAction);
    rewardAction = nullptr;
    if (action) action();
}

void QKRewardManager::Reset() {
    if (object().name() != kObjectName) object().setName(std::string(kObjectName));
    QK_KuoZhan::Zero(transform());
    runtime().log().info("激励管理器已就绪");
}

}  // namespace ads
