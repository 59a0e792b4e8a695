/*
 * Connects a side panel's open and close requests to the animations of PopOutPanel. Start-up
 * measures the shut size; after that each request ends the opposite animation and starts its own,
 * whatever `_openPanel` says. The caption follows through the completion hooks of the base class,
 * so an animation stopped halfway leaves it unchanged.
 */
#include "screens/panels/pop_out_controller.hpp"

#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace screens {

namespace {
constexpr platform::EnumEntry kDirections[] = {{0, "Horizontal"}, {1, "Vertical"}};
}  // namespace

std::span<const platform::EnumEntry> enumEntries(PopOutController::popDir) {
    return kDirections;
}

void PopOutController::describe(platform::ClassBuilder<PopOutController>& c) {
    c.name("PopOutController")
        .inherit<PopOutPanel>()
        .field<&PopOutController::Btn_text>("Btn_text")
        .field<&PopOutController::_openStr>("_openStr")
        .field<&PopOutController::_closeStr>("_closeStr")
        .field<&PopOutController::_popOutDirection>("_popOutDirection")
        .method<&PopOutController::OpenPanelWith>("OpenPanel")
        .method<&PopOutController::ClosePanel>("ClosePanel")
        .method<&PopOutPanel::ChangePanelState>("ChangePanelState");
}

void PopOutController::onStarted() {
    _rect = object().getComponent<platform::RectLayout>();
    if (platform::RectLayout* rect = _rect.get()) {
        initSize = rect->rect().width();
    } else {
        runtime().log().error("PopOutController on \"" + object().name() +
                              "\": the object has no RectLayout; the panel cannot change size");
    }
    // Also applies the fixed cross size: a horizontal panel found 40 wide becomes 40 by
    // PanelHeight, a vertical one PanelWidth by 40.
    SetSize(initSize);
    showCaption(_closeStr);
}

void PopOutController::OpenPanel(const std::string& info) {
    (void)info;
    OpenPanel();
}

void PopOutController::OpenPanel() {
    // Has to come before the start: a stop ends every sequence of the component, so it would take
    // a freshly started opening with it.
    stopClosing();
    startOpening();
}

void PopOutController::ClosePanel() {
    stopOpening();
    startClosing();
}

void PopOutController::showCaption(const std::string& caption) {
    if (platform::TextLabel* label = Btn_text.get()) label->text = caption;
}

}  // namespace screens
