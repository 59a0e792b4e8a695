#pragma once
// The music settings of a settings screen: an on/off switch and a volume slider 0..10, both kept
// in the preference store and applied to the music player. Without a player in the process it
// does nothing and leaves its controls unbound.
//
// At start the controls show the stored choice and step (on and 6 when nothing is stored)
// without notifying, then the component listens to them and applies the volume step once. The
// volume step stores the slider value cut towards zero under "BGM_VOLUME_TYPE", shows it as
// "音量：" + step, and sets the player's source volume to the slider value / 10 (the value
// itself, not the cut step).

#include "platform/scene/component_class.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"

namespace screens {

class QK_MusicSetting : public platform::Component {
public:
    /// Music on/off switch.
    platform::ComponentRef<platform::Toggle> _BGMController;
    /// Shows the volume step; optional.
    platform::ComponentRef<platform::TextLabel> _volumeValue;
    /// Volume step; its maximum becomes 10 at start, its minimum is the scene's.
    platform::ComponentRef<platform::Slider> _volumeSlider;

    static void describe(platform::ClassBuilder<QK_MusicSetting>& c);

    void onStarted() override;

private:
    void volumeStep();
    static void switchChanged(bool on);
};

}  // namespace screens
