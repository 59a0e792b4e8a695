#pragma once
// Tips and the pause panel, on one interface layer ("QK_PausePanelManager").
//
// A tip panel (text, "好的") and a pause panel (promotional picture, "继续游戏"). Confirming a tip
// opens the pause panel, which stops the game (QK_PausePanelController) and asks the host for its
// two channel placements; leaving it restores the time scale the last plain tip recorded.
//
// Call-back protocol: a scene object asks for a tip with ShowTip(object, method, value, info);
// its name takes the suffix "_VOTL" while the call-back is pending, and 0.1 s (scaled) after the
// player leaves the pause panel the object's method runs with the value, by named-method
// message, and the object gets its own name back. There is one pending call-back per process;
// while one is pending the plain tip forms record the time scale but show nothing.
//
// The default layout is built by the editor reset and saved with the scene; a manager that
// starts without one builds the missing parts itself.
//
// Sections: fields · operations · life cycle · layout builders.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component_class.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"

namespace screens {

class QK_PausePanelManager : public platform::Component {
public:
    // Fields ----------------------------------------------------------------------------------
    static platform::ComponentRef<QK_PausePanelManager> instance;
    /// The object waiting for a call-back; its handle stays set (even when the object is gone)
    /// exactly while a call-back is pending.
    static platform::ObjectRef CallBackObject;
    /// The waiting object's name before it took the suffix.
    static std::string preObjectName;
    static std::string MethodName;
    static std::string CallBackValue;
    static constexpr const char* QK_TYPE = "_VOTL";

    static constexpr const char* kObjectName = "QK_PausePanelManager";
    static constexpr const char* kDefaultHealthTip = "健康游戏提醒：请合理安排游戏时间。";

    std::string 健康提示 = kDefaultHealthTip;
    /// Names of stored pictures; the pause panel shows one of them, chosen afresh each time.
    std::vector<std::string> 宣传图;
    bool 定时提示 = false;
    /// Seconds (scaled) between timed health tips; the first comes after 1.5 times this.
    int TipDelay = 30;
    bool 跨场景展示 = true;
    platform::ObjectRef TipPanel;
    platform::ComponentRef<platform::TextLabel> TipPanelText;
    platform::ObjectRef PausePanel;
    /// Time scale recorded by the last plain tip; restored when the pause panel is left.
    float m_TimeScale = 1.0f;

    static void describe(platform::ClassBuilder<QK_PausePanelManager>& c);

    // Operations ------------------------------------------------------------------------------
    /// The timed health tip; schedules the next one after TipDelay seconds in every case.
    void ShowTip();
    void ShowTip(std::string info);
    /// As ShowTip(info), with a countdown of `Delay` real seconds on the tip's button.
    void ShowTip(std::string info, int Delay);
    /// The call-back tip: once the player has gone through the tip and the pause panel,
    /// `_method` of `object` runs with `_value`.
    void ShowTip(platform::SceneObject& object, std::string _method, std::string _value,
                 std::string info);
    /// Delivers the pending call-back, if any.
    void CallBack();
    /// One of 宣传图 at random (the runtime's random source); nullopt when the list is empty.
    [[nodiscard]] std::optional<std::string> RandomImage() const;

    [[nodiscard]] static bool callBackPending() { return !CallBackObject.handle().isNull(); }

    // Life cycle ------------------------------------------------------------------------------
    void onCreated() override;
    void onStarted() override;
    void onDisabled() override;
    void onDestroyed() override;
    void editorReset() override;

private:
    void showTipPanel(const std::string& info);
    /// Back to idle without a delivery: the waiting object gets its own name back.
    static void dropPendingCallBack();
    void onTipConfirmed();
    void onContinue();
    static void ShowAD(const char* ADName);
    static void ShowOV();
    [[nodiscard]] platform::Button* tipButton() const;
    [[nodiscard]] platform::Button* pauseButton() const;
    void reportMissing(const char* what) const;
    /// Whether TipDelay can drive the timed tip; logs why not.
    [[nodiscard]] bool timedTipDelayUsable() const;
    platform::Sequence TipBtnDelay(int DelayTime, platform::ComponentRef<platform::Button> btn,
                                   std::uint64_t run);

    // Layout builders -------------------------------------------------------------------------
    /// Builds whatever part of the default layout is unset (see the editor reset).
    void buildLayout();
    /// The tip's text inside `panel`, adjusted as the default layout has it.
    platform::TextLabel& createTipText(platform::SceneObject& panel);
    /// Puts back the caption and the look of a countdown cut short.
    void restoreCountdown();
    platform::SceneObject& CreatePanel(const std::string& PanelName);
    platform::TextLabel& CreateText(platform::SceneObject& Panel);
    platform::Button& CreateButton(platform::SceneObject& Panel, const std::string& BtnText);

    bool removed_ = false;            ///< a second manager, removing itself
    std::uint64_t countdownRun_ = 0;  ///< bumps with each countdown; an older one stops
    std::optional<std::string> countdownCaption_;  ///< the caption a running countdown restores
};

}  // namespace screens
