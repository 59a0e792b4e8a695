#pragma once
// The boot canvas: a full-screen interface layer above every other one, with a home panel (start
// button), a loading panel (progress bar) and an information panel (one text label). The start
// button loads build index 1 asynchronously behind the loading panel, which stays up for at
// least MINI_LOADING_TIME; then every panel closes and the information panel opens with
// "进入游戏" while the ad manager is asked for its two pause-point placements.
//
// One canvas survives for the process (`instance`). Any code can close its panels by raising
// ALL_QK_Panel_Close, or open its information panel with a message by raising ShowPausePanel;
// every canvas subscribes when it starts and takes its pairs out when it is destroyed.

#include <memory>
#include <string>

#include "platform/scene/component_class.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"

namespace screens {

class QK_CanvasController : public platform::Component {
public:
    /// The surviving canvas; empty until the first canvas starts. A destroyed canvas reads empty.
    static platform::ComponentRef<QK_CanvasController> instance;
    /// Closes every panel of the subscribed canvases.
    static platform::StaticEvent<> ALL_QK_Panel_Close;
    /// Opens the information panel of the subscribed canvases with the given text.
    static platform::StaticEvent<std::string> ShowPausePanel;

    static constexpr const char* kObjectName = "QK_Canvas";

    /// Seconds the loading panel stays up at the least (real time once the load is done).
    float MINI_LOADING_TIME = 2.0f;
    platform::ObjectRef HomePanel;
    platform::ObjectRef LoadingPanel;
    /// The information panel.
    platform::ObjectRef PausePanel;
    platform::ComponentRef<platform::Button> StartButton;
    platform::ComponentRef<platform::Slider> LoadingSlider;
    platform::ComponentRef<platform::TextLabel> _infoText;
    /// The last value written to the progress bar. Not a scene field.
    float progressValue = 0.0f;
    /// The load the loader started; read every frame for its done flag and progress.
    std::shared_ptr<platform::AsyncSceneLoad> async;

    static void describe(platform::ClassBuilder<QK_CanvasController>& c);

    /// What the progress bar shows for a reported progress: the progress itself below 0.9, a
    /// full bar from 0.9 on.
    [[nodiscard]] static float shownProgress(float progress) {
        return progress < 0.9f ? progress : 1.0f;
    }

    void ShowPauseInfo(std::string str);
    void StartGame();
    void closeallPanel();

    void onStarted() override;
    void onDestroyed() override;
    void editorReset() override;

private:
    platform::Sequence LoadFirstScene();
    /// Sets a panel's own active flag; an unset panel is reported (naming the field) and skipped.
    void setPanelActive(const platform::ObjectRef& panel, const char* field, bool active);
    void reportMissing(const char* field) const;
};

}  // namespace screens
