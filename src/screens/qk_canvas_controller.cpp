#include "screens/qk_canvas_controller.hpp"

#include "ads/qk_ad_manager.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/scene/field_codec.hpp"

namespace screens {

platform::ComponentRef<QK_CanvasController> QK_CanvasController::instance;
platform::StaticEvent<> QK_CanvasController::ALL_QK_Panel_Close;
platform::StaticEvent<std::string> QK_CanvasController::ShowPausePanel;

namespace {
/// Build index of the scene behind the loading bar.
constexpr int kFirstSceneIndex = 1;
}  // namespace

void QK_CanvasController::describe(platform::ClassBuilder<QK_CanvasController>& c) {
    c.name("QK_CanvasController")
        .field<&QK_CanvasController::MINI_LOADING_TIME>("MINI_LOADING_TIME")
        .field<&QK_CanvasController::HomePanel>("HomePanel")
        .field<&QK_CanvasController::LoadingPanel>("LoadingPanel")
        .field<&QK_CanvasController::PausePanel>("PausePanel")
        .field<&QK_CanvasController::StartButton>("StartButton")
        .field<&QK_CanvasController::LoadingSlider>("LoadingSlider")
        .field<&QK_CanvasController::_infoText>("_infoText")
        .method<&QK_CanvasController::ShowPauseInfo>("ShowPauseInfo")
        .method<&QK_CanvasController::StartGame>("StartGame")
        .method<&QK_CanvasController::closeallPanel>("closeallPanel")
        .staticEvent<&QK_CanvasController::ALL_QK_Panel_Close>("ALL_QK_Panel_Close")
        .staticEvent<&QK_CanvasController::ShowPausePanel>("ShowPausePanel")
        .classField<&QK_CanvasController::instance>("instance")
        .resetStatics([] {
            instance.reset();
            ALL_QK_Panel_Close.clear();
            ShowPausePanel.clear();
        });
}

void QK_CanvasController::editorReset() {
    if (object().name() != kObjectName) object().setName(kObjectName);
    auto* layer = object().getComponent<platform::InterfaceLayer>();
    if (!layer) layer = &object().addComponent<platform::InterfaceLayer>();
    layer->setDrawOrder(platform::InterfaceLayer::kMaxDrawOrder);
}

void QK_CanvasController::onStarted() {
    ALL_QK_Panel_Close.subscribe<&QK_CanvasController::closeallPanel>(*this);
    ShowPausePanel.subscribe<&QK_CanvasController::ShowPauseInfo>(*this);
    if (!instance) {
        instance = this;
        runtime().keepAcrossLoads(object());
    } else {
        // Removed at the end of this frame; its destruction takes the two pairs out again. The
        // steps below still run, so this start closes the surviving canvas's panels too.
        runtime().destroy(object());
    }
    if (LoadingSlider)
        LoadingSlider->setInteractable(false);
    else
        reportMissing("LoadingSlider");
    ALL_QK_Panel_Close.raise();
    if (StartButton) {
        platform::ComponentRef<QK_CanvasController> self(this);
        StartButton->addClickListener([self] {
            if (self) self->StartGame();
        });
    } else {
        reportMissing("StartButton");
    }
    setPanelActive(HomePanel, "HomePanel", true);
}

void QK_CanvasController::onDestroyed() {
    ALL_QK_Panel_Close.unsubscribe<&QK_CanvasController::closeallPanel>(*this);
    ShowPausePanel.unsubscribe<&QK_CanvasController::ShowPauseInfo>(*this);
}

void QK_CanvasController::ShowPauseInfo(std::string str) {
    ads::QKADManager::ShowOPPO();
    ads::QKADManager::ShowVIVO();
    setPanelActive(PausePanel, "PausePanel", true);
    if (_infoText)
        _infoText->text = std::move(str);
    else
        reportMissing("_infoText");
}

void QK_CanvasController::StartGame() {
    ALL_QK_Panel_Close.raise();
    setPanelActive(LoadingPanel, "LoadingPanel", true);
    startSequence("LoadFirstScene", LoadFirstScene());
}

void QK_CanvasController::closeallPanel() {
    setPanelActive(HomePanel, "HomePanel", false);
    setPanelActive(LoadingPanel, "LoadingPanel", false);
    setPanelActive(PausePanel, "PausePanel", false);
}

platform::Sequence QK_CanvasController::LoadFirstScene() {
    double elapsed = 0.0;  // scaled seconds counted while the load runs
    async = runtime().loadSceneAsync(kFirstSceneIndex);
    // A later StartGame starts a load of its own, which ends this one: this sequence then stops
    // without touching the panels, and the newer one finishes the job.
    const std::shared_ptr<platform::AsyncSceneLoad> mine = async;
    while (!mine->isDone()) {
        if (mine->failed()) {
            if (async != mine) co_return;
            // The player is not left in front of a bar that never fills: the start button
            // comes back, so another try is one press away.
            runtime().log().error("QK_CanvasController on \"" + object().name() +
                                  "\": the scene of build index 1 could not be loaded");
            ALL_QK_Panel_Close.raise();
            setPanelActive(HomePanel, "HomePanel", true);
            co_return;
        }
        progressValue = shownProgress(mine->progress());
        if (LoadingSlider) LoadingSlider->setValue(progressValue);
        co_await platform::nextFrame();
        elapsed += runtime().time().deltaTime;
    }
    if (async != mine) co_return;
    if (elapsed < MINI_LOADING_TIME) {
        // The new scene stands still behind the loading panel for the rest of the minimum time.
        runtime().setTimeScale(0.0f);
        co_await platform::waitRealSeconds(MINI_LOADING_TIME - elapsed);
        // A start pressed again during the wait loads afresh; that newer load ends the job.
        if (async != mine) co_return;
    }
    runtime().setTimeScale(1.0f);
    ALL_QK_Panel_Close.raise();
    ShowPausePanel.raise("进入游戏");
}

void QK_CanvasController::setPanelActive(const platform::ObjectRef& panel, const char* field,
                                         bool active) {
    if (platform::SceneObject* p = panel.get())
        p->setActive(active);
    else
        reportMissing(field);
}

void QK_CanvasController::reportMissing(const char* field) const {
    runtime().log().error("QK_CanvasController on \"" + object().name() + "\": field " + field +
                          " is not set; that step is skipped");
}

}  // namespace screens
