/*
 * Shows a tip panel again and again on a timer and holds its confirm button back for a short
 * countdown. ShowTip opens the panel, starts Countdown and schedules itself; onConfirm raises the
 * pause request and closes the panel.
 */
#include "screens/tip_timer.hpp"

#include <string>

#include "platform/scene/class_needs.hpp"
#include "platform/scene/runtime.hpp"
#include "screens/qk_canvas_controller.hpp"
#include "platform/scene/field_codec.hpp"

namespace screens {

void TipTimer::describe(platform::ClassBuilder<TipTimer>& c) {
    c.name("TipTimer")
        .needs(platform::ClassNeed::reference("Confirm_btn"))
        .field<&TipTimer::TipPanel>("TipPanel")
        .field<&TipTimer::Confirm_btn>("Confirm_btn")
        .field<&TipTimer::Confirm_Text>("Confirm_Text")
        .method<&TipTimer::ShowTip>("ShowTip");
}

void TipTimer::onStarted() {
    // Overwrites whatever the scene stored in TipPanel. As the panel is a child, hiding it leaves
    // this component's own object active.
    TipPanel = object().firstChild();
    if (Confirm_btn) {
        Confirm_Text = Confirm_btn->object().getComponentInChildren<platform::TextLabel>(true);
        platform::ComponentRef<TipTimer> self(this);
        Confirm_btn->addClickListener([self] {
            if (self) self->onConfirm();
        });
    } else {
        reportMissing("Confirm_btn");
    }
    if (platform::SceneObject* panel = TipPanel.get())
        panel->setActive(false);
    else
        reportMissing("TipPanel (the first child)");
    invoke("ShowTip", kFirstShowingSeconds);
}

void TipTimer::ShowTip() {
    if (platform::SceneObject* panel = TipPanel.get()) panel->setActive(true);
    if (Confirm_btn) Confirm_btn->setEnabled(false);
    // The new number makes a countdown still waiting from an earlier showing stop at its next
    // check.
    startSequence("Countdown", Countdown(++countdownRun_));
    invoke("ShowTip", kIntervalSeconds);
}

// Shows 3, 2 and 1 for one scaled second each, then the caption "确认", and only then enables the
// button. A missing label does not stop the count, so the button is still released.
platform::Sequence TipTimer::Countdown(std::uint64_t run) {
    for (int i = kCountdownFrom; i >= 1; --i) {
        if (Confirm_Text) Confirm_Text->text = std::to_string(i);
        co_await platform::waitSeconds(1.0);
        // A showing while this countdown runs starts over from 3; this one gives way.
        if (countdownRun_ != run) co_return;
    }
    if (Confirm_Text)
        Confirm_Text->text = "确认";
    else
        reportMissing("Confirm_Text (a text label inside Confirm_btn)");
    if (Confirm_btn) Confirm_btn->setEnabled(true);
}

void TipTimer::onConfirm() {
    QK_CanvasController::ShowPausePanel.raise("继续游戏");
    if (platform::SceneObject* panel = TipPanel.get()) panel->setActive(false);
}

void TipTimer::reportMissing(const char* field) const {
    runtime().log().error("TipTimer on \"" + object().name() + "\": " + field +
                          " is not set; that step is skipped");
}

}  // namespace screens
