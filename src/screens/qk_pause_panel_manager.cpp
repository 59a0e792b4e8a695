/*
 * Takes a tip from request to confirmation, hands over to the pause panel, and afterwards delivers
 * the call-back a scene object may have asked for. Requests come in on the instance or through
 * class-level forwarders and reach the screen through showTipPanel. The click listeners bound in
 * onStarted carry the flow on: onTipConfirmed swaps the panels, onContinue restores time and
 * schedules CallBack. The pending call-back sits in class-level fields that outlive a single
 * manager, so its parts must be set and cleared together.
 */
#include "screens/qk_pause_panel_manager.hpp"

#include <glm/glm.hpp>

#include "platform/scene/class_needs.hpp"
#include "platform/services/device_services.hpp"
#include "platform/services/native_host.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "screens/qk_pause_panel_controller.hpp"
#include "platform/scene/field_codec.hpp"

namespace screens {

platform::ComponentRef<QK_PausePanelManager> QK_PausePanelManager::instance;
platform::ObjectRef QK_PausePanelManager::CallBackObject;
std::string QK_PausePanelManager::preObjectName;
std::string QK_PausePanelManager::MethodName;
std::string QK_PausePanelManager::CallBackValue;

namespace {

constexpr double kCallBackDelaySeconds = 0.1;  // scaled, after the pause panel is left
constexpr glm::vec2 kReferenceResolution{1280.0f, 720.0f};

/// The first active object named exactly `name`, roots in load order, each tree depth first.
/// A plain walk: a name holding '/' is a name here, not a path.
platform::SceneObject* findActiveNamed(const platform::Runtime& rt, const std::string& name) {
    platform::SceneObject* found = nullptr;
    for (platform::SceneObject* root : rt.loadedRoots()) {
        // The callback cannot end the walk, so the !found test keeps the first match while the
        // rest of this tree is visited; the outer loop then stops before the next root.
        root->forEachInTree(false, [&](platform::SceneObject& o) {
            if (!found && !o.pendingDestroy() && o.name() == name) found = &o;
        });
        if (found) break;
    }
    return found;
}

// Returns the object's own layout or adds one, so a builder can size an object whether or not an
// earlier step already gave it a layout.
platform::RectLayout& layoutOf(platform::SceneObject& o) {
    if (auto* l = o.getComponent<platform::RectLayout>()) return *l;
    return o.addComponent<platform::RectLayout>();
}

/// The manager a class-level tip request goes to; without one the request is logged and dropped.
QK_PausePanelManager* tipManager() {
    if (QK_PausePanelManager* m = QK_PausePanelManager::instance.get()) return m;
    platform::currentLog().info(
        "QK_PausePanelManager: no manager in this run; the tip is not shown");
    return nullptr;
}

// The class-level forms look the manager up at each call instead of keeping a pointer, so a
// request made after the manager has gone is logged and dropped.
void instanceShowTip() {
    if (auto* m = tipManager()) m->ShowTip();
}
void instanceShowTip(std::string info) {
    if (auto* m = tipManager()) m->ShowTip(std::move(info));
}
void instanceShowTip(std::string info, int Delay) {
    if (auto* m = tipManager()) m->ShowTip(std::move(info), Delay);
}
void instanceShowTip(platform::SceneObject& object, std::string _method, std::string _value,
                     std::string info) {
    if (auto* m = tipManager())
        m->ShowTip(object, std::move(_method), std::move(_value), std::move(info));
}

}  // namespace

// The form without arguments is registered under "ShowTip", the name the invoke calls here use for
// the timed chain. The one-string form has the separate name "ShowTipInfo", which keeps the two
// instance methods apart by name.
void QK_PausePanelManager::describe(platform::ClassBuilder<QK_PausePanelManager>& c) {
    c.name("QK_PausePanelManager")
        .needs(platform::ClassNeed::resourceNamedBy("宣传图", ".png"))
        .field<&QK_PausePanelManager::健康提示>("健康提示")
        .field<&QK_PausePanelManager::宣传图>("宣传图")
        .field<&QK_PausePanelManager::定时提示>("定时提示")
        .field<&QK_PausePanelManager::TipDelay>("TipDelay")
        .field<&QK_PausePanelManager::跨场景展示>("跨场景展示")
        .field<&QK_PausePanelManager::TipPanel>("TipPanel")
        .field<&QK_PausePanelManager::TipPanelText>("TipPanelText")
        .field<&QK_PausePanelManager::PausePanel>("PausePanel")
        .method<static_cast<void (QK_PausePanelManager::*)()>(&QK_PausePanelManager::ShowTip)>(
            "ShowTip")
        .method<static_cast<void (QK_PausePanelManager::*)(std::string)>(
            &QK_PausePanelManager::ShowTip)>("ShowTipInfo")
        .method<&QK_PausePanelManager::CallBack>("CallBack")
        // The tip forms, as the game's code reaches them through the instance.
        .staticMethod<platform::overload<>(&instanceShowTip)>("ShowTip")
        .staticMethod<platform::overload<std::string>(&instanceShowTip)>("ShowTip")
        .staticMethod<platform::overload<std::string, int>(&instanceShowTip)>("ShowTip")
        .staticMethod<platform::overload<platform::SceneObject&, std::string, std::string,
                                         std::string>(&instanceShowTip)>("ShowTip")
        .classField<&QK_PausePanelManager::instance>("instance")
        .classField<&QK_PausePanelManager::CallBackObject>("CallBackObject")
        .classField<&QK_PausePanelManager::preObjectName>("preObjectName")
        .classField<&QK_PausePanelManager::MethodName>("MethodName")
        .classField<&QK_PausePanelManager::CallBackValue>("CallBackValue")
        .resetStatics([] {
            // These values belong to the class, not to a manager, so destroying the manager leaves
            // the call-back fields as they are. A leftover CallBackObject handle alone would make
            // callBackPending true.
            instance.reset();
            CallBackObject.reset();
            preObjectName.clear();
            MethodName.clear();
            CallBackValue.clear();
        });
}

// Operations ------------------------------------------------------------------------------------

void QK_PausePanelManager::ShowTip() {
    m_TimeScale = runtime().timeScale();
    if (!callBackPending()) showTipPanel(健康提示);
    // With TipDelay 30 the next tip follows 30 scaled seconds later, whether or not this one was
    // shown. Time spent at scale 0 does not count towards it.
    if (timedTipDelayUsable()) invoke("ShowTip", TipDelay);
}

// Checked at both places that start the timer, onStarted and ShowTip, so zero and negative delays
// end the chain with a log line.
bool QK_PausePanelManager::timedTipDelayUsable() const {
    if (TipDelay > 0) return true;
    // A chain at 0 s would show the tip again in every frame.
    runtime().log().error("QK_PausePanelManager on \"" + object().name() + "\": TipDelay " +
                          std::to_string(TipDelay) +
                          " is not a positive number of seconds; no timed tip follows");
    return false;
}

void QK_PausePanelManager::ShowTip(std::string info) {
    m_TimeScale = runtime().timeScale();
    runtime().log().info(preObjectName);
    // Showing the text now would overwrite the message of the call-back tip still waiting to be
    // gone through.
    if (!callBackPending()) showTipPanel(info);
}

void QK_PausePanelManager::ShowTip(std::string info, int Delay) {
    m_TimeScale = runtime().timeScale();
    if (platform::Button* button = tipButton()) {
        // Each countdown bumps the run number; an older one still waiting then stops, and the
        // caption it remembered is the one the new countdown restores.
        const std::uint64_t run = ++countdownRun_;
        // The sequence lives on after this call returns, so it gets a ComponentRef it can test
        // after each wait, not the raw button pointer.
        startSequence("TipBtnDelay",
                      TipBtnDelay(Delay, platform::ComponentRef<platform::Button>(button), run));
    } else {
        reportMissing("a button inside TipPanel");
    }
    runtime().log().info(preObjectName);
    if (!callBackPending()) showTipPanel(info);
}

void QK_PausePanelManager::ShowTip(platform::SceneObject& object, std::string _method,
                                   std::string _value, std::string info) {
    // A request that replaces a pending one gives the earlier object its own name back: it will
    // not be called back, and must not keep the suffix (nor stack a second one, if it is the
    // same object asking again). That comes first, so the line below names the object as it
    // is called from now on.
    if (callBackPending()) {
        if (platform::SceneObject* earlier = CallBackObject.get()) earlier->setName(preObjectName);
    }
    // Read after the earlier name was restored. If "Door" asks twice, it is "Door_VOTL" at the
    // second call, turns back into "Door" above, and so "Door" is what gets remembered here.
    const std::string name = object.name();
    runtime().log().info(name + "(" + name + QK_TYPE + ")的 " + _method +
                         " 方法调用了弹窗.\n值为：" + _value + " ,提示信息为： " + info);
    preObjectName = name;
    CallBackObject = object;
    // CallBack later searches for exactly this suffixed name, so renaming the object while it
    // waits means the message finds no receiver.
    object.setName(preObjectName + QK_TYPE);
    MethodName = std::move(_method);
    CallBackValue = std::move(_value);
    // Goes straight to the panel without the callBackPending test of the plain forms: the request
    // has just become the pending one, and that test would hide its own tip. m_TimeScale is left
    // as the last plain tip recorded it.
    showTipPanel(info);
}

void QK_PausePanelManager::CallBack() {
    // Done before the pending test, so a call with nothing pending still applies the recorded time
    // scale.
    runtime().setTimeScale(m_TimeScale);
    runtime().log().info("CallBack");
    if (!callBackPending()) return;
    // The pending state is taken and cleared before the message goes out, so a receiver that
    // asks for a new call-back tip at once keeps its request.
    platform::SceneObject* target = findActiveNamed(runtime(), preObjectName + QK_TYPE);
    // Copies are needed because dropPendingCallBack empties the originals. The target had to be
    // found before that call too, since it takes the suffix off the name being searched for.
    const std::string name = preObjectName;
    const std::string method = MethodName;
    const std::string value = CallBackValue;
    dropPendingCallBack();
    // The receiver already has its own name back at this point. When no active object carried the
    // suffixed name, nothing is sent, but the pending state is cleared all the same.
    if (target) runtime().sendMessage(*target, method, value);
    runtime().log().info("CallBack：" + method + value + name);
}

void QK_PausePanelManager::dropPendingCallBack() {
    // The rename must come before preObjectName is cleared, or the object would end up with an
    // empty name.
    if (platform::SceneObject* waiting = CallBackObject.get()) waiting->setName(preObjectName);
    // Resetting the handle is what turns callBackPending false, so it happens even when the object
    // itself is gone and there is nothing to rename.
    CallBackObject.reset();
    MethodName.clear();
    CallBackValue.clear();
    preObjectName.clear();
}

std::optional<std::string> QK_PausePanelManager::RandomImage() const {
    if (宣传图.empty()) return std::nullopt;
    // The pick indexes the list directly, so the upper bound has to be exclusive: with three
    // pictures the valid results are 0, 1 and 2. The empty list is handled above because it has no
    // valid index.
    const int pick = runtime().random().range(0, static_cast<int>(宣传图.size()));
    return 宣传图[static_cast<std::size_t>(pick)];
}

// Text and panel are handled separately: without a label the panel still opens, and the missing
// part is logged.
void QK_PausePanelManager::showTipPanel(const std::string& info) {
    if (TipPanelText)
        TipPanelText->text = info;
    else
        reportMissing("TipPanelText");
    if (platform::SceneObject* panel = TipPanel.get())
        panel->setActive(true);
    else
        reportMissing("TipPanel");
}

void QK_PausePanelManager::onTipConfirmed() {
    if (platform::SceneObject* panel = TipPanel.get()) panel->setActive(false);
    platform::SceneObject* pause = PausePanel.get();
    if (!pause) {
        reportMissing("PausePanel");
        return;
    }
    // The picture is chosen before the panel is activated, so the panel appears with the new one.
    // An empty list passes nullopt on to setPicture.
    if (auto* image = pause->getComponent<platform::Image>()) image->setPicture(RandomImage());
    // Activating the panel runs QK_PausePanelController::onEnabled, which saves the current time
    // scale, sets it to 0 and locks the continue button.
    pause->setActive(true);
    ShowOV();
}

void QK_PausePanelManager::onContinue() {
    // The delay is in scaled time, so it only starts to run down once the time scale has left 0.
    if (callBackPending()) invoke("CallBack", kCallBackDelaySeconds);
    if (platform::SceneObject* pause = PausePanel.get()) pause->setActive(false);
    // Must follow the hiding: deactivating the panel makes its controller put back the scale it
    // saved, and this line then replaces that with the one recorded by the last plain tip.
    runtime().setTimeScale(m_TimeScale);
}

void QK_PausePanelManager::ShowAD(const char* ADName) {
    platform::callHost(platform::Runtime::current(), platform::HostPolicy::Silent, ADName);
}

void QK_PausePanelManager::ShowOV() {
    ShowAD("ShowOPPO");
    ShowAD("ShowVIVO");
}

// Passing true includes inactive objects, so the button is found while the panel is hidden, as it
// is when a tip is requested before the panel opens.
platform::Button* QK_PausePanelManager::tipButton() const {
    platform::SceneObject* panel = TipPanel.get();
    return panel ? panel->getComponentInChildren<platform::Button>(true) : nullptr;
}

platform::Button* QK_PausePanelManager::pauseButton() const {
    platform::SceneObject* panel = PausePanel.get();
    return panel ? panel->getComponentInChildren<platform::Button>(true) : nullptr;
}

void QK_PausePanelManager::reportMissing(const char* what) const {
    runtime().log().error("QK_PausePanelManager on \"" + object().name() + "\": " + what +
                          " is missing; that step is skipped");
}

// Locks the tip's button and counts down in its caption. With caption "好的" and DelayTime 3 it
// shows "好的(3)", "好的(2)", "好的(1)", one real second each, then the plain caption returns. A
// DelayTime of 0 or less skips the loop and restores at once.
platform::Sequence QK_PausePanelManager::TipBtnDelay(int DelayTime,
                                                     platform::ComponentRef<platform::Button> btn,
                                                     std::uint64_t run) {
    platform::TextLabel* label =
        btn ? btn->object().getComponentInChildren<platform::TextLabel>(true) : nullptr;
    if (!label) {
        reportMissing("the label of the tip's button");
        co_return;
    }
    // Saved only when no countdown is under way. Otherwise a countdown replacing one at "好的(2)"
    // would take that as the caption and go on to show "好的(2)(5)".
    if (!countdownCaption_) countdownCaption_ = label->text;
    btn->setInteractable(false);
    for (int i = DelayTime; i >= 1; --i) {
        label->text = *countdownCaption_ + "(" + std::to_string(i) + ")";
        co_await platform::waitRealSeconds(1.0);
        // Leaves without restoring, because caption and lock now belong to the newer countdown.
        if (countdownRun_ != run) co_return;  // a newer countdown took over
        if (!btn) co_return;
        // The label is looked up again after each wait, since the object behind the old pointer
        // may have been destroyed meanwhile.
        label = btn->object().getComponentInChildren<platform::TextLabel>(true);
        if (!label) co_return;
    }
    restoreCountdown();
}

// Ends a countdown for both its normal finish and onDisabled. The saved caption doubles as the
// "countdown under way" mark, so calling this with none running changes nothing.
void QK_PausePanelManager::restoreCountdown() {
    if (!countdownCaption_) return;
    if (platform::Button* button = tipButton()) {
        if (auto* label = button->object().getComponentInChildren<platform::TextLabel>(true))
            label->text = *countdownCaption_;
        button->setInteractable(true);
    }
    countdownCaption_.reset();
}

// Life cycle --------------------------------------------------------------------------------------

void QK_PausePanelManager::onCreated() {
    if (instance && instance.handle() != handle()) {
        // onStarted tests this flag, so a duplicate whose removal has not yet taken effect neither
        // builds panels nor drops the first manager's pending call-back.
        removed_ = true;
        runtime().destroy(object());
        return;
    }
    instance = this;
    if (跨场景展示) runtime().keepAcrossLoads(object());
}

void QK_PausePanelManager::onStarted() {
    if (removed_) return;
    // A call-back still pending from a manager that has ended (it went with its scene) can no
    // longer be gone through on that manager's panels, and it would keep every plain tip of
    // this one hidden for good: each manager starts with the call-back state idle.
    if (callBackPending()) dropPendingCallBack();
    // Looks for a child with the controller's panel name before building, so a saved panel whose
    // reference is unset is reused instead of getting a twin.
    if (!PausePanel) PausePanel = object().findChild(QK_PausePanelController::PanelName);
    if (!TipPanel || !PausePanel) buildLayout();
    // buildLayout creates the text only together with a new tip panel; this covers a tip panel
    // that was already set but has no label assigned.
    if (!TipPanelText) {
        if (platform::SceneObject* panel = TipPanel.get()) TipPanelText = &createTipText(*panel);
    }
    // The listeners hold a reference that can be tested, not a bare this, so a click arriving
    // after the manager is gone does nothing.
    platform::ComponentRef<QK_PausePanelManager> self(this);
    if (platform::Button* ok = tipButton())
        ok->addClickListener([self] {
            if (self) self->onTipConfirmed();
        });
    else
        reportMissing("a button inside TipPanel");
    if (platform::Button* resume = pauseButton())
        resume->addClickListener([self] {
            if (self) self->onContinue();
        });
    else
        reportMissing("a button inside PausePanel");
    if (platform::SceneObject* panel = TipPanel.get()) panel->setActive(false);
    if (platform::SceneObject* pause = PausePanel.get()) pause->setActive(false);
    // TipDelay 30 puts the first tip at 45 scaled seconds; ShowTip then keeps the chain going at
    // 30.
    if (定时提示 && timedTipDelayUsable()) invoke("ShowTip", TipDelay * 1.5);
}

void QK_PausePanelManager::onDisabled() {
    // Its sequences end with the object: a countdown cut short leaves the button as it found it.
    restoreCountdown();
}

void QK_PausePanelManager::onDestroyed() {
    // Only the registered manager clears the entry; a duplicate being destroyed must leave the
    // first one's registration alone.
    if (instance.handle() == handle()) instance.reset();
}

void QK_PausePanelManager::editorReset() {
    if (object().name() != kObjectName) object().setName(kObjectName);
    auto* layer = object().getComponent<platform::InterfaceLayer>();
    if (!layer) layer = &object().addComponent<platform::InterfaceLayer>();
    layer->setDrawOrder(platform::InterfaceLayer::kMaxDrawOrder);
    layer->setScaleMode(platform::LayerScaleMode::ScaleWithScreenSize);
    (void)layer->setReferenceResolution(kReferenceResolution);
    // The layer is set up first because the pause panel takes its size from the layer's rectangle.
    buildLayout();
}

// Layout builders -------------------------------------------------------------------------------

void QK_PausePanelManager::buildLayout() {
    // Each panel is built only when its reference is unset, so a second run, or one on a
    // half-filled layout, keeps what is there.
    if (!TipPanel) {
        platform::SceneObject& panel = CreatePanel("TipPanel");
        TipPanel = panel;
        if (!TipPanelText) TipPanelText = &createTipText(panel);
        CreateButton(panel, "好的");
    }
    if (!PausePanel) {
        platform::SceneObject& panel = CreatePanel("PausePanel");
        PausePanel = panel;
        platform::Button& button = CreateButton(panel, "继续游戏");
        // Its own editor set-up renames the panel to the controller's PanelName.
        panel.addComponentAsInEditor<QK_PausePanelController>();
        // Without a layer rectangle to measure, the panel falls back to 1280 by 720.
        const auto whole = platform::layerRectOf(object());
        layoutOf(panel).setSize(whole ? whole->size : kReferenceResolution);
        // Replaces the position that CreateButton's bottom inset gave the button.
        layoutOf(button.object()).anchoredPosition = glm::vec2(0.0f, 350.0f);
        panel.setActive(false);
    }
}

platform::TextLabel& QK_PausePanelManager::createTipText(platform::SceneObject& panel) {
    platform::TextLabel& text = CreateText(panel);
    // Long tips wrap at the 600 width and may run past the 300 height instead of being cut off.
    text.verticalOverflow = platform::VerticalOverflow::Overflow;
    text.horizontalOverflow = platform::HorizontalOverflow::Wrap;
    platform::RectLayout& layout = layoutOf(text.object());
    layout.anchoredPosition = glm::vec2(0.0f, 50.0f);
    layout.setSizeAlongAxis(platform::RectAxis::Vertical, 300.0f);
    layout.setSizeAlongAxis(platform::RectAxis::Horizontal, 600.0f);
    text.text = "记得修改一下这个的尺寸";
    return text;
}

platform::SceneObject& QK_PausePanelManager::CreatePanel(const std::string& PanelName) {
    platform::SceneObject& panel = runtime().createObject(PanelName, &object());
    panel.transform().setLocalScale(glm::vec3(1.0f));
    platform::RectLayout& layout = panel.addComponent<platform::RectLayout>();
    panel.addComponent<platform::Image>();
    layout.anchoredPosition = glm::vec2(0.0f);
    layout.setSizeAlongAxis(platform::RectAxis::Vertical, 600.0f);
    layout.setSizeAlongAxis(platform::RectAxis::Horizontal, 800.0f);
    return panel;
}

platform::TextLabel& QK_PausePanelManager::CreateText(platform::SceneObject& Panel) {
    platform::SceneObject& holder = runtime().createObject("Text", &Panel);
    holder.transform().setLocalScale(glm::vec3(1.0f));
    platform::TextLabel& text = holder.addComponent<platform::TextLabel>();
    text.fontSize = 45;
    text.color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    text.alignment = platform::TextAnchor::MiddleCenter;
    text.font.clear();
    platform::RectLayout& layout = holder.addComponent<platform::RectLayout>();
    layout.anchoredPosition = glm::vec2(0.0f);
    const auto* parentLayout = Panel.getComponent<platform::RectLayout>();
    // Copies the parent's size as it is now, so the parent has to be sized before this is called;
    // a parent without a layout gives a zero size.
    layout.setSize(parentLayout ? parentLayout->rect().size : glm::vec2(0.0f));
    return text;
}

platform::Button& QK_PausePanelManager::CreateButton(platform::SceneObject& Panel,
                                                     const std::string& BtnText) {
    platform::SceneObject& holder = runtime().createObject("Button", &Panel);
    holder.transform().setLocalScale(glm::vec3(1.0f));
    platform::RectLayout& layout = holder.addComponent<platform::RectLayout>();
    holder.addComponent<platform::Image>();
    platform::Button& button = holder.addComponent<platform::Button>();
    layout.anchoredPosition = glm::vec2(0.0f);
    // The button starts 63 units above the parent's bottom edge and is 75 high, so its top lies at
    // 138.
    layout.setInsetAndSizeFromParentEdge(platform::RectEdge::Bottom, 63.0f, 75.0f);
    layout.setSizeAlongAxis(platform::RectAxis::Horizontal, 225.0f);
    // Comes last because CreateText copies the holder's size, which is 225 by 75 only after the
    // lines above.
    CreateText(holder).text = BtnText;
    return button;
}

}  // namespace screens
