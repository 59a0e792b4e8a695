#include "screens/qk_pause_panel_controller.hpp"

#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/scene/field_codec.hpp"

namespace screens {

std::string QK_PausePanelController::PanelName = QK_PausePanelController::kDefaultPanelName;

void QK_PausePanelController::describe(platform::ClassBuilder<QK_PausePanelController>& c) {
    c.name("QK_PausePanelController")
        .field<&QK_PausePanelController::PauseTimeScale>("PauseTimeScale")
        .classField<&QK_PausePanelController::PanelName>("PanelName")
        .resetStatics([] { PanelName = kDefaultPanelName; });
}

void QK_PausePanelController::editorReset() {
    if (object().name() != PanelName) object().setName(PanelName);
}

void QK_PausePanelController::onEnabled() {
    PauseTimeScale = runtime().timeScale();
    runtime().setTimeScale(0.0f);
    // Disabling the button's component (not its interactable flag) keeps its normal look.
    if (auto* button = object().getComponentInChildren<platform::Button>(true))
        button->setEnabled(false);
    startSequence("ButtonCanClick", ButtonCanClick(kButtonLockSeconds));
}

void QK_PausePanelController::onDisabled() {
    // A lock still waiting ends with the panel; the next showing locks the button afresh.
    stopAllSequences();
    runtime().setTimeScale(PauseTimeScale);
}

platform::Sequence QK_PausePanelController::ButtonCanClick(double seconds) {
    co_await platform::waitRealSeconds(seconds);
    if (auto* button = object().getComponentInChildren<platform::Button>(true))
        button->setEnabled(true);
}

}  // namespace screens
