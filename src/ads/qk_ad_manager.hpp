#pragma once
// The framework's entry point for ads. Every ad point is one static operation making one host
// call under its method name, logged policy: a host without the method (or no host) logs
// "接口：" + method + the suffix of the argument form, and the caller goes on as if the ad had
// been shown. The reward video is the one ad with an answer (see QKRewardManager).
//
// The component sits on the framework's ad-manager object "QK_ADManager" beside the button-rule
// manager; the first one created is the instance, a later one destroys its own object.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ads/ad_list.hpp"
#include "platform/scene/component_class.hpp"

namespace ads {

class QKADManager : public platform::Component {
public:
    /// The button rule table, loaded from the asset "btnManager" when the instance is created;
    /// empty when the asset is missing or malformed. Nothing here reads it.
    static std::optional<ADList> _ADList;

    static void describe(platform::ClassBuilder<QKADManager>& c);

    static void ShowTestNative();
    /// Host method "ShowTestChaPing".
    static void ShowTestTable();
    static void ShowADOnPlay();
    static void ShowADOnAnyWhere();
    static void ShowADOnStart();
    static void ShowADOnSetting();
    static void ShowADOnFinish();
    static void ShowADOnPause();
    static void ShowADOnBack();
    static void UnityExit();
    static void ShowOPPO();
    static void ShowVIVO();
    static void Show233();
    static void ShowSanXing();
    /// ShowOPPO, then ShowVIVO.
    static void ShowOV();
    /// Counts calls under the preference key `Key`: every clickNum+1-th call stores 0 under the
    /// key and shows both channel ads. The count survives restarts.
    static void ShowOV(std::string_view Key, int clickNum);

    /// The write-only property ShowVideo: hands over the reward action. It replaces an action
    /// still pending (which then never runs), makes the reward manager on first use and asks the
    /// host for "ShowVideo" with that manager's object name and "RewardCallBack".
    static void ShowVideo(std::function<void()> rewardAction);

    /// One host call `ADName` with the given arguments (object to answer, callback method,
    /// callback value), logged policy with the suffix of the argument form.
    static void ShowAD(std::string_view ADName);
    static void ShowAD(std::string_view ADName, std::string_view GameObjectName);
    static void ShowAD(std::string_view ADName, std::string_view GameObjectName,
                       std::string_view Method);
    static void ShowAD(std::string_view ADName, std::string_view GameObjectName,
                       std::string_view Method, std::string_view Value);

    void onCreated() override;
    /// Logs that the manager is ready and joins a ShowADManager on the same object.
    void editorReset() override;

private:
    static void ShowVideoAD(std::string_view GameObjectName, std::string_view Method,
                            std::string_view Value);

    static platform::ComponentRef<QKADManager> _instance;
};

}  // namespace ads
