/*
 * Hooks loaded buttons and toggles and turns their presses into ad requests by looking up the
 * control's object name in a rule table. Creation and each scene load lead through isNewScene to
 * CreateListener, which collects and hooks the controls; RefreshBtnList picks up later ones after
 * a delay. The listeners call the static ClickEvent, which applies any debug-key edits, runs the
 * matching lists and otherwise falls back to the show-anywhere ad. Control lists belong to the
 * instance, while the table and the watcher are static.
 */
#include "ads/show_ad_manager.hpp"

#include <algorithm>

#include "ads/ad_tools.hpp"
#include "ads/loaded_controls.hpp"
#include "ads/qk_ad_manager.hpp"
#include "ads/qk_kuo_zhan.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"

namespace ads {

platform::ComponentRef<ShowADManager> ShowADManager::_instance;
std::optional<ADList> ShowADManager::_ADList;
std::function<void(std::string_view)> ShowADManager::clickTipeWatcher;

namespace {

constexpr std::string_view kObjectName = "QK_ADManager";

std::string quoted(std::string_view name) {
    std::string q(1, '"');
    q.append(name);
    q.push_back('"');
    return q;
}

// Without an input module this is false, so table edits are off and presses dispatch as usual.
// Both keys must be down at the moment of the press.
bool bothHeld(platform::Runtime& runtime, platform::Key key_1, platform::Key key_2) {
    const platform::Input* input = runtime.findModule<platform::Input>();
    return input && input->keyHeld(key_1) && input->keyHeld(key_2);
}

}  // namespace

void ShowADManager::describe(platform::ClassBuilder<ShowADManager>& c) {
    // The strings passed to invoke further down match the RefreshBtnList_Con and isNewScene
    // entries here; keep both sides the same when renaming.
    c.name("ShowADManager")
        .needs(platform::ClassNeed::resource("btnManager", ".json"))
        .method<&ShowADManager::RefreshBtnList_Con>("RefreshBtnList_Con")
        .method<&ShowADManager::isNewScene>("isNewScene")
        .staticMethod<&ShowADManager::ClickEvent>("ClickEvent")
        .staticMethod<platform::overload<ADType, std::string_view>(&ShowADManager::checkButton)>(
            "checkButton")
        .staticMethod<&ShowADManager::RefreshBtnList>("RefreshBtnList")
        .staticMethod<&ShowADManager::ShowClickTipe>("ShowClickTipe")
        .staticMethod<&ShowADManager::doNothing>("doNothing")
        .classField<&ShowADManager::_instance>("_instance")
        .classField("_ADList", "rule table", [] { return ADList::readable(_ADList); })
        .resetStatics([] {
            _instance.reset();
            _ADList.reset();
            clickTipeWatcher = nullptr;
        });
}

void ShowADManager::onCreated() {
    if (_instance) {
        runtime().destroy(object());
        return;
    }
    _instance = this;
    _ADList = ADList::load(runtime());
    runtime().keepAcrossLoads(object());
    runtime().sceneLoaded.subscribe<&ShowADManager::onSceneLoaded>(*this);
    // The current scene may have finished loading before the subscription above, in which case no
    // notice would come for it, so the first check is made directly.
    isNewScene();
}

void ShowADManager::onDestroyed() {
    // A duplicate never subscribed: onCreated returned early, and _instance refers to the first
    // manager, so the test skips it.
    if (_instance.get() == this)
        runtime().sceneLoaded.unsubscribe<&ShowADManager::onSceneLoaded>(*this);
}

void ShowADManager::editorReset() {
    QK_KuoZhan::Zero(transform());
    runtime().log().info("按钮检测器已就绪");
    if (!object().getComponent<QKADManager>()) object().addComponentAsInEditor<QKADManager>();
    if (object().name() != kObjectName) object().setName(std::string(kObjectName));
}

void ShowADManager::onSceneLoaded(const platform::Scene& scene) {
    (void)scene;  // the check reads the active scene itself
    isNewScene();
}

void ShowADManager::isNewScene() {
    runtime().log().info("检测场景加载是否完成");
    const platform::Scene& active = runtime().activeScene();
    // _thisScene starts empty, so the first scene counts as new. Once CreateListener has recorded
    // the id, a leftover poll or a repeated notice for the same scene stops here.
    if (_thisScene == active.id) return;
    // An unfinished scene must not be recorded yet: forEachLoadedControl skips its objects, and
    // the id test above would then block the later, complete pass.
    if (active.loaded)
        CreateListener();
    else
        invoke("isNewScene", 0.5);
}

void ShowADManager::CreateListener() {
    // The lists are rebuilt from nothing, but hooked_ is kept, because it is the record of which
    // surviving controls already have a listener.
    _allButton.clear();
    _allToggle.clear();
    const platform::Scene& active = runtime().activeScene();
    _thisScene = active.id;
    // Drops the handles of destroyed controls so the set does not grow from scene to scene. Live
    // handles must stay, or hook would add a second listener.
    std::erase_if(hooked_,
                  [](platform::ComponentHandle h) { return !platform::resolveComponent(h); });
    runtime().log().info("新场景已加载，场景名字" + active.name);
    forEachLoadedControl(runtime(), [this](platform::Button& b) { _allButton.emplace_back(&b); },
                         [this](platform::Toggle& t) { _allToggle.emplace_back(&t); });
    for (const auto& b : _allButton) hook(*b);
    for (const auto& t : _allToggle) hook(*t);
}

void ShowADManager::RefreshBtnList() {
    platform::currentLog().info("更新列表");
    // With no live manager the request ends at the log line.
    if (ShowADManager* live = _instance.get()) live->invoke("RefreshBtnList_Con", 1.0);
}

void ShowADManager::RefreshBtnList_Con() {
    // Controls destroyed since are dropped from the lists first, so the lists stay the live ones.
    std::erase_if(_allButton, [](const auto& r) { return !r; });
    std::erase_if(_allToggle, [](const auto& r) { return !r; });
    forEachLoadedControl(
        runtime(),
        [this](platform::Button& b) {
            // Compares addresses, not names, so two controls that share a name are both listed.
            // hook has its own guard; this test keeps the list free of repeats when several
            // refreshes run.
            const bool listed = std::any_of(_allButton.begin(), _allButton.end(),
                                            [&b](const auto& r) { return r.get() == &b; });
            if (listed) return;
            hook(b);
            _allButton.emplace_back(&b);
        },
        [this](platform::Toggle& t) {
            const bool listed = std::any_of(_allToggle.begin(), _allToggle.end(),
                                            [&t](const auto& r) { return r.get() == &t; });
            if (listed) return;
            hook(t);
            _allToggle.emplace_back(&t);
        });
}

void ShowADManager::hook(platform::Button& button) {
    // insert tests and records in one step: second is false when the handle is already present.
    // CreateListener and RefreshBtnList_Con can therefore both pass the same control here.
    if (!hooked_.insert(button.handle()).second) return;
    // The listener lives in the button, so the button's object is alive whenever it runs.
    platform::SceneObject* carrier = &button.object();
    // The name is copied into a string that lasts for the whole dispatch, since ClickEvent takes
    // only a view and its actions could rename the object.
    button.addClickListener([carrier] { ClickEvent(std::string(carrier->name())); });
}

void ShowADManager::hook(platform::Toggle& toggle) {
    if (!hooked_.insert(toggle.handle()).second) return;
    platform::SceneObject* carrier = &toggle.object();
    // The new value is ignored, so switching off dispatches just like switching on.
    toggle.addValueChangedListener([carrier](bool) { ClickEvent(std::string(carrier->name())); });
}

void ShowADManager::ClickEvent(std::string_view btn_name) {
    // Without a table no ad is requested, not even the show-anywhere one at the end.
    if (!_ADList) return;
    using platform::Key;
    AdAddBtn(Key::A, Key::N, ADType::OVBoth, btn_name);
    AdAddBtn(Key::A, Key::O, ADType::OPPO, btn_name);
    AdAddBtn(Key::A, Key::V, ADType::VIVO, btn_name);
    AdAddBtn(Key::T, Key::N, ADType::TestNative, btn_name);
    AdAddBtn(Key::T, Key::I, ADType::TestTable, btn_name);
    AdAddBtn(Key::T, Key::P, ADType::GameControl, btn_name);
    AdAddBtn(Key::T, Key::V, ADType::Reward, btn_name);
    AdAddBtn(Key::H, Key::D, ADType::NoAd, btn_name);
    AdAddBtn(Key::T, Key::C, ADType::RefreshList, btn_name);
    // Runs after the additions, so with T, P and D held a new name joins the GameControl list and
    // is taken straight out again.
    AdRemoveBtn(Key::T, Key::D, btn_name);

    // Every deciding-free kind that lists the name runs its action.
    checkButton(ADType::OVBoth, btn_name, [] { QKADManager::ShowOV(); });
    // A name may stand in several of these lists, and the requests add up: one in both OVBoth and
    // OPPO asks for OPPO twice, once through ShowOV and once here.
    checkButton(ADType::OPPO, btn_name, [] { QKADManager::ShowOPPO(); });
    checkButton(ADType::VIVO, btn_name, [] { QKADManager::ShowVIVO(); });
    checkButton(ADType::TestNative, btn_name, [] { QKADManager::ShowTestNative(); });
    checkButton(ADType::TestTable, btn_name, [] { QKADManager::ShowTestTable(); });
    checkButton(ADType::RefreshList, btn_name, [] { RefreshBtnList(); });

    // The first deciding kind that lists the name ends the dispatch.
    if (checkButton(ADType::GameControl, btn_name, [] { QKADManager::ShowADOnPlay(); })) return;
    // A match runs no action; it reports the press and holds back the show-anywhere ad.
    // GameControl is asked first, so a name in both lists gets the play ad.
    if (checkButton(ADType::Reward, btn_name)) return;
    if (checkButton(ADType::NoAd, btn_name)) return;

    // Reached by each name that no deciding list holds. One listed only under OPPO has asked for
    // that ad above and asks for this one as well.
    ShowClickTipe("按钮 " + quoted(btn_name) + " 是 点哪都弹的按钮 。");
    QKADManager::ShowADOnAnyWhere();
}

bool ShowADManager::checkButton(ADType ad_type, std::string_view btn_name) {
    return checkButton(ad_type, btn_name, nullptr);
}

bool ShowADManager::checkButton(ADType ad_type, std::string_view btn_name,
                                const std::function<void()>& ADMethpd) {
    // Tested here too, because checkButton is public and can be called without going through
    // ClickEvent.
    if (!_ADList) return false;
    const BtnList* list = _ADList->listOf(ad_type);
    if (!list || !list->Contains(btn_name)) return false;
    ShowClickTipe("按钮 " + quoted(btn_name) + " 是 " + std::string(nameOf(ad_type)) + " 。");
    // The result depends on membership alone, so a match without an action still returns true;
    // ClickEvent relies on this for Reward and NoAd.
    if (ADMethpd) ADMethpd();
    return true;
}

void ShowADManager::AdAddBtn(platform::Key key_1, platform::Key key_2, ADType adType,
                             std::string_view btn_name) {
    if (!bothHeld(platform::Runtime::current(), key_1, key_2) || !_ADList) return;
    BtnList* list = _ADList->listOf(adType);
    // A name already listed is left alone, so repeated presses with the keys held add it once.
    // Other lists that hold it are not changed.
    if (!list || list->Contains(btn_name)) return;
    ShowClickTipe("按钮" + quoted(btn_name) + "更换为 " + std::string(nameOf(adType)) + " 。");
    list->Add(btn_name);
}

void ShowADManager::AdRemoveBtn(platform::Key key_1, platform::Key key_2,
                                std::string_view btn_name) {
    if (!bothHeld(platform::Runtime::current(), key_1, key_2) || !_ADList) return;
    // Iterates by reference so that Remove edits the table itself. It changes the names inside a
    // list, not the sequence being walked.
    for (BtnList& list : _ADList->按钮列表) {
        if (!list.Contains(btn_name)) continue;
        ShowClickTipe("按钮" + quoted(btn_name) + "从列表 " + std::string(nameOf(list.adType())) +
                      " 移除。");
        list.Remove(btn_name);
    }
}

void ShowADManager::ShowClickTipe(std::string_view info) {
    // Callers pass temporary strings, so a watcher that wants to keep the text must copy it.
    if (clickTipeWatcher) clickTipeWatcher(info);
}

}  // namespace ads
