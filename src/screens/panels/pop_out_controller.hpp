#pragma once
// A side panel placed in a scene, opened and shut by a toggle button whose caption reads
// `_closeStr` ("<") while the panel is shut and `_openStr` (">") once it is open. The caption
// changes only when an animation completes.
//
// At start the panel takes its own rectangle and its shut size from that rectangle's current
// width (the horizontal extent, whatever the direction).
//
// Requests always start their animation: an open request stops a running closing and starts an
// opening from its beginning (the first frame jumps to nearly the shut size), a close request
// the other way round. Opening an open panel grows it again from nearly shut; closing a shut one
// shrinks it again from nearly open.

#include <span>
#include <string>

#include "platform/ui/ui_graphics.hpp"
#include "screens/panels/pop_out_panel.hpp"

namespace screens {

class PopOutController : public PopOutPanel {
public:
    enum class popDir { Horizontal = 0, Vertical = 1 };

    /// Caption of the toggle button.
    platform::ComponentRef<platform::TextLabel> Btn_text;
    /// Caption once open.
    std::string _openStr = ">";
    /// Caption once shut, and at start.
    std::string _closeStr = "<";
    popDir _popOutDirection = popDir::Horizontal;

    static void describe(platform::ClassBuilder<PopOutController>& c);

    /// Stops a running closing and starts an opening. `info` is not used by side panels.
    void OpenPanel(const std::string& info);
    void OpenPanel() override;
    /// Stops a running opening and starts a closing.
    void ClosePanel() override;

    void onStarted() override;

protected:
    [[nodiscard]] bool popsVertically() const override {
        return _popOutDirection == popDir::Vertical;
    }
    void onOpened() override { showCaption(_openStr); }
    void onClosed() override { showCaption(_closeStr); }

private:
    void OpenPanelWith(std::string info) { OpenPanel(info); }
    void showCaption(const std::string& caption);
};

std::span<const platform::EnumEntry> enumEntries(PopOutController::popDir);

}  // namespace screens
