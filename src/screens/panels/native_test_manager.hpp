#pragma once
// The process-wide test panel: a text panel any code can pop out with a message through one
// static call (ShowTestNative). Made on first use from the object template "QKTestCanvas" (an
// interface layer holding the panel), or taken from a scene that holds one; it survives scene
// loads.
//
// Requests while an animation runs: an open request during a closing stops the closing and, as
// the panel still counts as open, starts no opening (the panel keeps the size it reached and
// shows the new message); a close request during an opening stops it and, as the panel does not
// count as open yet, starts no closing. A second open request during an opening runs a second
// opening alongside the first.

#include <optional>
#include <span>
#include <string>

#include "platform/ui/ui_graphics.hpp"
#include "screens/panels/pop_out_panel.hpp"

namespace screens {

class NativeTestManager : public PopOutPanel {
public:
    enum class popDir { Horizontal = 0, Vertical = 1 };

    /// The process-wide panel; empty until one is created.
    static platform::ComponentRef<NativeTestManager> instance;

    platform::ComponentRef<platform::TextLabel> _infoText;
    /// Shown when no message is given; taken from `_infoText` when the panel is made through
    /// the static entry.
    std::string _defaultInfo;
    popDir _popOutDirection = popDir::Horizontal;

    static void describe(platform::ClassBuilder<NativeTestManager>& c);

    /// Makes sure the panel exists, then opens it showing `info`. Shows nothing when the
    /// template cannot be found or read.
    static void ShowTestNative(const std::string& info);
    /// As ShowTestNative(info), with the default message.
    static void ShowTestNative();
    /// Creates the panel from "QKTestCanvas" if there is none yet.
    static void initNativeTestManager();

    /// Stops a running closing, shows `info` and starts an opening unless the panel is open.
    void OpenPanel(const std::string& info);
    /// As OpenPanel(info), with the default message.
    void OpenPanel() override;
    /// Stops a running opening and starts a closing if the panel is open.
    void ClosePanel() override;

    void onCreated() override;
    void onStarted() override;

protected:
    [[nodiscard]] bool popsVertically() const override {
        return _popOutDirection == popDir::Vertical;
    }

private:
    /// Named-method form of both OpenPanel forms for bindings and messages: a call that carries
    /// a text (an empty one included) shows it, a call without one shows the default message.
    void OpenPanelByName(std::optional<std::string> info) { open(info ? &*info : nullptr); }
    void open(const std::string* info);
};

std::span<const platform::EnumEntry> enumEntries(NativeTestManager::popDir);

}  // namespace screens
