#pragma once
// A timed reminder: 60 s (scaled) after it starts, and every 48 s after each showing, it shows
// its panel (the first child of its object) with a 3-second countdown (scaled) on the confirm
// button, which only takes presses once the countdown reads "确认". Confirming opens the boot
// canvas's information panel with "继续游戏" and hides the reminder.

#include <cstdint>

#include "platform/scene/component_class.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"

namespace screens {

class TipTimer : public platform::Component {
public:
    static constexpr double kFirstShowingSeconds = 60.0;
    static constexpr double kIntervalSeconds = 48.0;
    static constexpr int kCountdownFrom = 3;

    /// Set at start to the first child of this object.
    platform::ObjectRef TipPanel;
    platform::ComponentRef<platform::Button> Confirm_btn;
    /// Set at start to the first text label inside Confirm_btn.
    platform::ComponentRef<platform::TextLabel> Confirm_Text;

    static void describe(platform::ClassBuilder<TipTimer>& c);

    /// Shows the panel now and schedules one further showing 48 s later.
    void ShowTip();

    void onStarted() override;

private:
    void onConfirm();
    platform::Sequence Countdown(std::uint64_t run);
    void reportMissing(const char* field) const;

    std::uint64_t countdownRun_ = 0;  ///< bumps with each showing; an older countdown stops
};

}  // namespace screens
