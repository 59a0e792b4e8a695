#pragma once
// On the pause panel: while the panel is shown the global time scale is 0, and the panel's first
// button ignores presses (keeping its normal look) for its first 2 s of real time.

#include <string>

#include "platform/scene/component_class.hpp"

namespace screens {

class QK_PausePanelController : public platform::Component {
public:
    /// Name of the pause panel's object; the manager finds its panel by it.
    static std::string PanelName;
    static constexpr const char* kDefaultPanelName = "QK_PausePanel";
    /// Real seconds the continue button stays locked after each showing.
    static constexpr double kButtonLockSeconds = 2.0;

    /// Global time scale when the panel was shown; put back when it is hidden.
    float PauseTimeScale = 1.0f;

    static void describe(platform::ClassBuilder<QK_PausePanelController>& c);

    void onEnabled() override;
    void onDisabled() override;
    void editorReset() override;

private:
    platform::Sequence ButtonCanClick(double seconds);
};

}  // namespace screens
