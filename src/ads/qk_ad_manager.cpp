/*
 * Turns ad requests into calls on the native host. The argument-free points pass a fixed method
 * name to ShowAD, whose overloads differ in how many strings they forward to callHost. A reward
 * video takes a longer path: ShowVideo first parks the action in QKRewardManager, then names that
 * manager's object as the one to answer. The request methods are static and go through
 * Runtime::current(), so they need no QKADManager component. The component part claims the single
 * instance and loads the rule table.
 */
#include "ads/qk_ad_manager.hpp"

#include <limits>

#include "ads/qk_reward_manager.hpp"
#include "ads/show_ad_manager.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/services/native_host.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"

namespace ads {

platform::ComponentRef<QKADManager> QKADManager::_instance;
std::optional<ADList> QKADManager::_ADList;

void QKADManager::describe(platform::ClassBuilder<QKADManager>& c) {
    // Every ad point is class-level: no named methods of its own. ShowVideo takes a reward
    // action, which no scene binding or scenario word can give.
    using SV = std::string_view;
    // ShowOV and ShowAD are registered once per argument list. platform::overload picks the C++
    // function for each entry, because the bare member name would be ambiguous.
    c.name("QKADManager")
        .needs(platform::ClassNeed::resource("btnManager", ".json"))
        .staticMethod<&QKADManager::ShowTestNative>("ShowTestNative")
        .staticMethod<&QKADManager::ShowTestTable>("ShowTestTable")
        .staticMethod<&QKADManager::ShowADOnPlay>("ShowADOnPlay")
        .staticMethod<&QKADManager::ShowADOnAnyWhere>("ShowADOnAnyWhere")
        .staticMethod<&QKADManager::ShowADOnStart>("ShowADOnStart")
        .staticMethod<&QKADManager::ShowADOnSetting>("ShowADOnSetting")
        .staticMethod<&QKADManager::ShowADOnFinish>("ShowADOnFinish")
        .staticMethod<&QKADManager::ShowADOnPause>("ShowADOnPause")
        .staticMethod<&QKADManager::ShowADOnBack>("ShowADOnBack")
        .staticMethod<&QKADManager::UnityExit>("UnityExit")
        .staticMethod<&QKADManager::ShowOPPO>("ShowOPPO")
        .staticMethod<&QKADManager::ShowVIVO>("ShowVIVO")
        .staticMethod<&QKADManager::Show233>("Show233")
        .staticMethod<&QKADManager::ShowSanXing>("ShowSanXing")
        .staticMethod<platform::overload<>(&QKADManager::ShowOV)>("ShowOV")
        .staticMethod<platform::overload<SV, int>(&QKADManager::ShowOV)>("ShowOV")
        .staticMethod<platform::overload<SV>(&QKADManager::ShowAD)>("ShowAD")
        .staticMethod<platform::overload<SV, SV>(&QKADManager::ShowAD)>("ShowAD")
        .staticMethod<platform::overload<SV, SV, SV>(&QKADManager::ShowAD)>("ShowAD")
        .staticMethod<platform::overload<SV, SV, SV, SV>(&QKADManager::ShowAD)>("ShowAD")
        .classField<&QKADManager::_instance>("_instance")
        .classField("_ADList", "rule table", [] { return ADList::readable(_ADList); })
        .resetStatics([] {
            // The instance reference is dropped with the table: left set, it would make the next
            // onCreated destroy its object before loading a table.
            _instance.reset();
            _ADList.reset();
        });
}

void QKADManager::onCreated() {
    // Tested before anything is assigned, so a duplicate leaves the first instance and its table
    // untouched. The whole object goes, including a ShowADManager placed beside this component.
    if (_instance) {
        runtime().destroy(object());
        return;
    }
    _instance = this;
    // This table is loaded apart from ShowADManager::_ADList, so the debug-key edits made there do
    // not show up here.
    _ADList = ADList::load(runtime());
}

void QKADManager::editorReset() {
    runtime().log().info("广告管理器已就绪");
    // ShowADManager::editorReset adds a QKADManager in the same way. The getComponent tests on
    // both sides keep it at one of each, whichever is reset first.
    if (!object().getComponent<ShowADManager>()) object().addComponentAsInEditor<ShowADManager>();
}

void QKADManager::ShowTestNative() {
    ShowAD("ShowTestNative");
}
void QKADManager::ShowTestTable() {
    ShowAD("ShowTestChaPing");
}
void QKADManager::ShowADOnPlay() {
    ShowAD("ShowADOnPlay");
}
void QKADManager::ShowADOnAnyWhere() {
    ShowAD("ShowADOnAnyWhere");
}
void QKADManager::ShowADOnStart() {
    ShowAD("ShowADOnStart");
}
void QKADManager::ShowADOnSetting() {
    ShowAD("ShowADOnSetting");
}
void QKADManager::ShowADOnFinish() {
    ShowAD("ShowADOnFinish");
}
void QKADManager::ShowADOnPause() {
    ShowAD("ShowADOnPause");
}
void QKADManager::ShowADOnBack() {
    ShowAD("ShowADOnBack");
}
void QKADManager::UnityExit() {
    ShowAD("UnityExit");
}
void QKADManager::ShowOPPO() {
    ShowAD("ShowOPPO");
}
void QKADManager::ShowVIVO() {
    ShowAD("ShowVIVO");
}
void QKADManager::Show233() {
    ShowAD("Show233");
}
void QKADManager::ShowSanXing() {
    ShowAD("ShowSanXing");
}

void QKADManager::ShowOV() {
    // The two requests are independent: a host that lacks the first method logs that and is still
    // asked for the second.
    ShowOPPO();
    ShowVIVO();
}

void QKADManager::ShowOV(std::string_view Key, int clickNum) {
    platform::PreferenceStore& prefs = platform::Runtime::current().preferences();
    // A stored count at the integer limit (a store edited by hand) stays there instead of
    // wrapping round to a negative count that would hold the ads back for ever.
    const int stored = prefs.getInt(Key, 0);
    const int count = stored == std::numeric_limits<int>::max() ? stored : stored + 1;
    prefs.setInt(Key, count);
    // With clickNum 2 and nothing stored, the calls count 1, 2, 3; the third exceeds 2, so it
    // stores 0 and shows the ads. Each Key counts separately.
    if (count > clickNum) {
        // Cleared before the requests go out, so code reached through them that counts on the same
        // key starts again from 0.
        prefs.setInt(Key, 0);
        ShowOPPO();
        ShowVIVO();
    }
}

void QKADManager::ShowVideo(std::function<void()> rewardAction) {
    // Parked before the host is asked, so an answer that arrives during the call already finds it.
    // An empty function also replaces a pending action, and RewardCallBack then runs nothing.
    QKRewardManager::rewardAction = std::move(rewardAction);
    if (!QKRewardManager::instance) {
        platform::Runtime& rt = platform::Runtime::current();
        platform::SceneObject& holder = rt.createObject("");
        // Its created notice makes it the instance and keeps the object across scene loads.
        QKRewardManager& made = holder.addComponent<QKRewardManager>();
        // Reset names the object and must run before the request below, which gives that name to
        // the host as the address for the answer.
        made.Reset();
    }
    // The name is read from the live instance, so a manager placed in a scene under another name
    // is addressed by the name it really has.
    ShowVideoAD(QKRewardManager::instance->object().name(), "RewardCallBack", "");
}

void QKADManager::ShowVideoAD(std::string_view GameObjectName, std::string_view Method,
                              std::string_view Value) {
    ShowAD("ShowVideo", GameObjectName, Method, Value);
}

void QKADManager::ShowAD(std::string_view ADName) {
    platform::callHost(platform::Runtime::current(), platform::HostPolicy::Logged, ADName);
}

void QKADManager::ShowAD(std::string_view ADName, std::string_view GameObjectName) {
    platform::callHost(platform::Runtime::current(), platform::HostPolicy::Logged, ADName, {GameObjectName});
}

void QKADManager::ShowAD(std::string_view ADName, std::string_view GameObjectName,
                         std::string_view Method) {
    platform::callHost(platform::Runtime::current(), platform::HostPolicy::Logged, ADName, {GameObjectName, Method});
}

void QKADManager::ShowAD(std::string_view ADName, std::string_view GameObjectName,
                         std::string_view Method, std::string_view Value) {
    platform::callHost(platform::Runtime::current(), platform::HostPolicy::Logged, ADName, {GameObjectName, Method, Value});
}

}  // namespace ads
